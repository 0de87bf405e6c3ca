/*
 * Checks what Settings::Open does with a data folder whose settings.db is damaged, foreign or
 * impossible to open. A file that is not a settings database is moved aside under a
 * settings.db.corrupt- name, one error line is logged and a fresh store starts; a folder that
 * cannot be used gives an in-memory store instead. The helpers produce the broken bytes and the
 * expected log lines. Each LogCapture has to exist before the open it observes, since the line is
 * logged during that call.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Log lines are compared whole, so this must match the store's wording to the letter.
const std::string kInMemoryNote =
    "using an in-memory store, so nothing is kept after exit; choose a writable data folder (--data-dir)";

// The fixed text has 69 characters, so 300 keys come to more than 20,000 bytes, enough for the
// size of over four 4096-byte blocks that the first test requires.
std::string SampleKey(int i) {
  std::string key = "a key long enough to fill several pages of the database file, number ";
  key += std::to_string(i);
  return key;
}

// The bytes of a real settings file, written through the store and closed (so all in one file).
std::string SettingsFileBytes() {
  TempFolder folder;
  {
    auto store = Settings::Open(folder.Path());
    for (int i = 0; i < 300; ++i) store->SetInt(SampleKey(i), i);
  }
  return ReadFile(folder.Path() / "settings.db");
}

// The bytes of a database file made directly with SQLite.
std::string DatabaseBytes(const char* sql) {
  TempFolder folder;
  fs::path file = folder.Path() / "other.db";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns a string.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return ReadFile(file);
}

// Fills the string from a generator with a fixed seed, so every run plants the same bytes. The
// unsigned state wraps at 32 bits by definition, and the top byte is used because the low bits of
// such a generator repeat after short periods.
std::string Garbage(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Every file the store moved aside, in name order.
std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // The -wal and -shm companions share the prefix; skipping them keeps the result at one entry
    // per moved database.
    if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  // directory_iterator gives entries in no particular order.
  std::sort(found.begin(), found.end());
  return found;
}

// The store picks the end of the aside name, so a test has to find the file with MovedAside before
// it can build this line.
std::string MovedAsideLine(const fs::path& file, const std::string& reason, const fs::path& aside) {
  return "settings: " + file.string() + " is not a readable settings database (" + reason + "); moved it to " +
         aside.string() + " and started a fresh store";
}

// One broken settings.db: the bytes to plant and the text expected between the parentheses of the
// log line.
struct BrokenFile {
  const char* name;
  std::string bytes;
  std::string reason;
};

}  // namespace

TEST(SettingsRecovery, AFileThatIsNotASettingsDatabaseIsMovedAsideAndAFreshStoreStarts) {
  const std::string good = SettingsFileBytes();
  // The damaged-page case overwrites bytes 4096 to 8191, so the file has to be longer than that.
  ASSERT_GT(good.size(), 4 * 4096u);
  std::string damagedPage = good;
  // The first 4096 bytes stay intact, so the file still starts with a valid SQLite header and the
  // damage lies further in.
  damagedPage.replace(4096, 4096, std::string(4096, '\xA5'));

  // The first five cases fail inside SQLite and carry its own error text. The last three are sound
  // databases whose schema differs from the store's, so the reason names what is different.
  const BrokenFile cases[] = {
      {"garbage", Garbage(4096), "file is not a database"},
      {"text", "Coin=150\nLevel=3\n", "file is not a database"},
      {"header only", good.substr(0, 100), "database disk image is malformed"},
      {"truncated", good.substr(0, good.size() / 2), "database disk image is malformed"},
      {"damaged page", damagedPage, "database disk image is malformed"},
      {"other tables", DatabaseBytes("CREATE TABLE scores (x); INSERT INTO scores VALUES (1)"),
       "unexpected table \"scores\""},
      {"other columns", DatabaseBytes("CREATE TABLE settings (name TEXT PRIMARY KEY, value)"),
       "the settings table has other columns than key and value"},
      {"a trigger",
       DatabaseBytes("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                     "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END"),
       "unexpected trigger \"wipe\""},
  };
  for (const BrokenFile& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    fs::path file = folder.Path() / "settings.db";
    WriteFile(file, c.bytes);

    LogCapture log;
    auto store = Settings::Open(folder.Path());
    std::vector<fs::path> aside = MovedAside(folder.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Error, MovedAsideLine(file, c.reason, aside[0])}}));
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
    EXPECT_TRUE(ReadFile(aside[0]) == c.bytes) << "the moved-aside file changed";

    ASSERT_TRUE(store->IsPersistent());
    EXPECT_FALSE(store->HasKey(SampleKey(0)));
    EXPECT_FALSE(store->HasKey("Coin"));
    ASSERT_TRUE(store->SetInt("Coin", 42));
    // Closing and opening again shows that the fresh file passes the checks that rejected the old
    // one: 42 is still there, nothing is logged and the count of moved files stays at one.
    store.reset();
    log.Clear();
    EXPECT_EQ(Settings::Open(folder.Path())->GetInt("Coin"), 42);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(MovedAside(folder.Path()).size(), 1u);
  }
}

// SQLite itself treats a file of zero bytes as an empty database, so there is nothing to move
// aside.
TEST(SettingsRecovery, AZeroLengthFileIsAnEmptyStoreNotAnError) {
  TempFolder folder;
  WriteFile(folder.Path() / "settings.db", "");
  LogCapture log;
  auto store = Settings::Open(folder.Path());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(MovedAside(folder.Path()).empty());
  EXPECT_TRUE(store->IsPersistent());
  ASSERT_TRUE(store->SetInt("Coin", 3));
  EXPECT_EQ(store->GetInt("Coin"), 3);
}

TEST(SettingsRecovery, ALaterBrokenFileDoesNotOverwriteAnEarlierOne) {
  TempFolder folder;
  fs::path file = folder.Path() / "settings.db";
  const std::string first = Garbage(3000), second = "second broken file";
  WriteFile(file, first);
  Settings::Open(folder.Path()).reset();
  // This overwrites the fresh store that the first open created, so the second open meets a broken
  // file while the earlier one still lies in the folder.
  WriteFile(file, second);
  Settings::Open(folder.Path()).reset();

  std::vector<fs::path> aside = MovedAside(folder.Path());
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> kept{ReadFile(aside[0]), ReadFile(aside[1])};
  // Name order need not be the order in which the files were moved, so both lists are sorted and
  // only the contents are compared.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> expected{first, second};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

// A WAL next to a file is part of it: left behind, SQLite would delete it as stale when the
// fresh store is created. Here the foreign tables are only in the WAL; both move aside unchanged.
TEST(SettingsRecovery, TheWalOfAForeignFileMovesAsideWithIt) {
  TempFolder source;
  fs::path other = source.Path() / "other.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE scores (x); INSERT INTO scores VALUES (1)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // Both files are read while the connection is open: closing the last connection copies the WAL
  // into the main file and deletes it, and the table would no longer be in the WAL alone.
  const std::string mainBytes = ReadFile(other), walBytes = ReadFile(source.Path() / "other.db-wal");
  sqlite3_close(db);
  ASSERT_FALSE(walBytes.empty());

  TempFolder folder;
  fs::path file = folder.Path() / "settings.db";
  WriteFile(file, mainBytes);
  WriteFile(folder.Path() / "settings.db-wal", walBytes);
  LogCapture log;
  auto store = Settings::Open(folder.Path());
  std::vector<fs::path> aside = MovedAside(folder.Path());
  ASSERT_EQ(aside.size(), 1u);
  // The reason names a table that exists only in the WAL, which shows that the store read the two
  // files together.
  EXPECT_EQ(log.Lines(),
            (std::vector<LogLine>{{LogLevel::Error, MovedAsideLine(file, "unexpected table \"scores\"", aside[0])}}));
  fs::path asideWal = aside[0];
  asideWal += "-wal";
  EXPECT_TRUE(ReadFile(aside[0]) == mainBytes);
  EXPECT_TRUE(ReadFile(asideWal) == walBytes);

  ASSERT_TRUE(store->SetInt("Coin", 1));
  store.reset();
  log.Clear();
  EXPECT_EQ(Settings::Open(folder.Path())->GetInt("Coin"), 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SettingsRecovery, AFolderThatCannotBeWrittenGivesAnInMemoryStore) {
  TempFolder folder;
  // A plain file where a folder is needed fails even for root, which permission bits would not
  // stop.
  WriteFile(folder.Path() / "a file", "x");
  // Here the data folder is usable but settings.db is itself a directory, so the failure comes
  // from SQLite and not from creating the folder.
  fs::create_directories(folder.Path() / "db is a folder" / "settings.db");
  struct Case {
    fs::path dataDir;
    std::string line;
  };
  const Case cases[] = {
      {folder.Path() / "a file" / "slabway", "settings: cannot create the data folder " +
                                                 (folder.Path() / "a file" / "slabway").string() +
                                                 " (Not a directory); " + kInMemoryNote},
      {folder.Path() / "a file", "settings: cannot create the data folder " + (folder.Path() / "a file").string() +
                                     " (Not a directory); " + kInMemoryNote},
      {folder.Path() / "db is a folder", "settings: cannot open " +
                                             (folder.Path() / "db is a folder" / "settings.db").string() +
                                             " for writing (unable to open database file); " + kInMemoryNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataDir);
    LogCapture log;
    auto store = Settings::Open(c.dataDir);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Error, c.line}}));
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_TRUE(store->SetInt("Coin", 5));
    EXPECT_EQ(store->GetInt("Coin"), 5);
  }
  EXPECT_EQ(ReadFile(folder.Path() / "a file"), "x");
}
