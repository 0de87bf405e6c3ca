/*
 * Pins down which values Settings stores and returns: defaults, exact round trips, separate int
 * and float kinds, literal keys, and the refusal of NaN. The parameterised tests run against both
 * an in-memory store and one in a file. The plain tests cover what needs a particular store:
 * reopening a folder, rows edited through SQLite directly, and the store registered as current.
 * The last fixture changes the process environment to test the default data folder and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

using namespace engine;

// The value rules hold the same for a store in memory and one in a file.
class SettingsValues : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { store_ = GetParam() ? Settings::Open(folder_.Path()) : Settings::InMemory(); }
  Settings& Store() { return *store_; }

  // Declared before store_ on purpose: members are destroyed in reverse order, so the store closes
  // before its folder object goes away.
  TempFolder folder_;
  std::unique_ptr<Settings> store_;
};

// The parameter becomes a readable suffix, as in
// Stores/SettingsValues.MissingKeysGiveTheDefault/File.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsValues, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "InMemory"; });

TEST_P(SettingsValues, MissingKeysGiveTheDefault) {
  EXPECT_FALSE(Store().HasKey("Coin"));
  EXPECT_EQ(Store().GetInt("Coin"), 0);
  EXPECT_EQ(Store().GetInt("GoldIncomeCoin", 200), 200);
  EXPECT_EQ(Store().GetFloat("GetCoinMultiple"), 0.0f);
  EXPECT_EQ(Store().GetFloat("GetCoinMultiple", 1.5f), 1.5f);
}

TEST_P(SettingsValues, SetValuesReadBackExactlyAndOverwrite) {
  LogCapture log;
  for (int value : {0, 1, -1, 230, INT_MAX, INT_MIN}) {
    ASSERT_TRUE(Store().SetInt("Coin", value));
    // The default 7 is not among the values, so a lost write cannot pass for a correct read.
    EXPECT_EQ(Store().GetInt("Coin", 7), value);
  }
  // The list covers a rounded sum, negative zero, both ends of the finite range, the smallest
  // subnormal and infinity, which is accepted although NaN is not.
  for (float value :
       {0.05f, 0.1f + 0.05f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, std::numeric_limits<float>::infinity()}) {
    ASSERT_TRUE(Store().SetFloat("GetCoinMultiple", value));
    float read = Store().GetFloat("GetCoinMultiple", 7.0f);
    EXPECT_EQ(read, value);
    // -0.0f == 0.0f is true, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(read), std::signbit(value));
  }
  EXPECT_TRUE(Store().HasKey("Coin"));
  EXPECT_TRUE(Store().HasKey("GetCoinMultiple"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(SettingsValues, IntsAndFloatsAreSeparateKinds) {
  ASSERT_TRUE(Store().SetInt("Level", 3));
  EXPECT_TRUE(Store().HasKey("Level"));
  // Getting 9.5 and not 3.0 shows that a stored int is not converted; to a float read the key
  // counts as missing, although HasKey finds it.
  EXPECT_EQ(Store().GetFloat("Level", 9.5f), 9.5f);
  EXPECT_EQ(Store().GetInt("Level", 1), 3);

  // A float with an integral value stays a float; a write of the other kind replaces the kind.
  ASSERT_TRUE(Store().SetFloat("Level", 4.0f));
  EXPECT_EQ(Store().GetInt("Level", 1), 1);
  EXPECT_EQ(Store().GetFloat("Level", 0.0f), 4.0f);
  ASSERT_TRUE(Store().SetInt("Level", 5));
  EXPECT_EQ(Store().GetInt("Level", 1), 5);
  EXPECT_EQ(Store().GetFloat("Level", -1.0f), -1.0f);
}

TEST_P(SettingsValues, KeysAreExactTextNeverSql) {
  const char* keys[] = {"Coin",     "coin", "Coin ", "", "IsOnceOpenGame", "通关", "x'); DROP TABLE settings; --",
                        "\"Coin\"", "%",    "?1"};
  // The ten keys get 100 to 109 and are read only after all the writes. If "Coin" and "coin" were
  // one key, the first read would give 101 instead of 100.
  int value = 100;
  for (const char* key : keys) ASSERT_TRUE(Store().SetInt(key, value++)) << key;
  value = 100;
  for (const char* key : keys) EXPECT_EQ(Store().GetInt(key, -1), value++) << key;
  EXPECT_FALSE(Store().HasKey("COIN"));
  EXPECT_FALSE(Store().HasKey("Co%"));
}

TEST_P(SettingsValues, NanIsRefusedAndThePreviousValueStays) {
  ASSERT_TRUE(Store().SetFloat("GetCoinMultiple", 0.05f));
  LogCapture log;
  // SQLite turns a bound NaN into NULL, so in a file it could not be read back as a float.
  EXPECT_FALSE(Store().SetFloat("GetCoinMultiple", std::nanf("")));
  EXPECT_EQ(Store().GetFloat("GetCoinMultiple"), 0.05f);
  std::string where = GetParam() ? Store().File().string() : "the in-memory store";
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Error,
                                                "settings: refused to store NaN under "
                                                "\"GetCoinMultiple\" in " +
                                                    where + "; the previous value stays"}}));
}

TEST(Settings, ValuesSurviveReopeningTheFolder) {
  TempFolder folder;
  // Neither level exists yet, so Open has to create both.
  std::filesystem::path dataDir = folder.Path() / "nested" / "slabway";
  {
    auto store = Settings::Open(dataDir);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->File(), dataDir / "settings.db");
    ASSERT_TRUE(store->SetInt("Coin", 150));
    ASSERT_TRUE(store->SetInt("Level", 12));
    ASSERT_TRUE(store->SetInt("GoldIncomeCoin", 230));
    ASSERT_TRUE(store->SetFloat("GetCoinMultiple", 0.05f));
    ASSERT_TRUE(store->SetInt("IsOnceOpenGame", 1));
    ASSERT_TRUE(store->SetInt("Coin", 0));
  }
  LogCapture log;
  auto store = Settings::Open(dataDir);
  // Coin was written twice, 150 and then 0. The default -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store->GetInt("Coin", -1), 0);
  EXPECT_EQ(store->GetInt("Level", 1), 12);
  EXPECT_EQ(store->GetInt("GoldIncomeCoin", 200), 230);
  EXPECT_EQ(store->GetFloat("GetCoinMultiple"), 0.05f);
  EXPECT_EQ(store->GetInt("IsOnceOpenGame"), 1);
  EXPECT_EQ(store->GetInt("InitialBrickCoin", 200), 200);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Settings, InMemoryStoresAreIndependentAndNotPersistent) {
  auto a = Settings::InMemory();
  auto b = Settings::InMemory();
  ASSERT_TRUE(a->SetInt("Coin", 5));
  EXPECT_FALSE(b->HasKey("Coin"));
  EXPECT_FALSE(a->IsPersistent());
  EXPECT_TRUE(a->File().empty());
}

TEST(Settings, HandEditedValuesOfTheWrongFormGiveTheDefaultWithAnErrorLine) {
  TempFolder folder;
  // Opening once creates the settings table that the INSERT below needs, and the reset closes the
  // store before the file is edited.
  Settings::Open(folder.Path()).reset();
  std::filesystem::path file = folder.Path() / "settings.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Each row breaks a different rule: text, an integer of 2^32, which cut to 32 bits would read as
  // 0, a number far above FLT_MAX, and a blob.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings VALUES ('Coin', 'lots'), ('Level', 4294967296), "
                         "('GetCoinMultiple', 1e300), ('Blob', x'00')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = Settings::Open(folder.Path());
  // Capturing starts after the open, so the log holds only what the reads report, in the order of
  // the calls; HasKey adds no line.
  LogCapture log;
  EXPECT_TRUE(store->HasKey("Coin"));
  EXPECT_EQ(store->GetInt("Coin", 3), 3);
  EXPECT_EQ(store->GetInt("Level", 1), 1);
  EXPECT_EQ(store->GetFloat("GetCoinMultiple", 0.5f), 0.5f);
  EXPECT_EQ(store->GetFloat("Blob", 0.25f), 0.25f);
  // Starts with the quotation mark that closes the key name in the expected lines.
  std::string in = "\" in " + file.string();
  EXPECT_EQ(
      log.Lines(),
      (std::vector<LogLine>{
          {LogLevel::Error, "settings: \"Coin" + in + " holds neither an int nor a float; using the default"},
          {LogLevel::Error, "settings: \"Level" + in + " holds 4294967296, outside the int range; using the default"},
          {LogLevel::Error,
           "settings: \"GetCoinMultiple" + in + " holds 1e+300, outside the float range; using the default"},
          {LogLevel::Error, "settings: \"Blob" + in + " holds neither an int nor a float; using the default"}}));
  // A write puts the key right again.
  ASSERT_TRUE(store->SetInt("Coin", 8));
  EXPECT_EQ(store->GetInt("Coin"), 8);
}

TEST(Settings, CurrentIsTheStoreTheAppSet) {
  // Holds only if no earlier test in this process left a current store behind.
  ASSERT_FALSE(Settings::HasCurrent());
  EXPECT_THROW(Settings::Current(), std::logic_error);
  {
    auto store = Settings::InMemory();
    // Only a raw pointer is handed over; the unique_ptr still owns the store and destroys it at
    // the end of the block.
    Settings::SetCurrent(store.get());
    Settings::Current().SetInt("Coin", 9);
    EXPECT_EQ(store->GetInt("Coin"), 9);
  }
  // The store took itself out when destroyed: nothing dangles.
  EXPECT_FALSE(Settings::HasCurrent());
}

class DefaultDataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv may become invalid once
    // setenv or unsetenv runs.
    for (auto& [name, saved] : saved_)
      if (const char* value = getenv(name.c_str())) saved = value;
  }
  void TearDown() override {
    // An empty optional means the variable was not set, so it is removed again and not set to an
    // empty string.
    for (auto& [name, saved] : saved_) {
      if (saved)
        setenv(name.c_str(), saved->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

  // A test that changes another variable has to list it here, or the change leaks into later
  // tests.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_{{"XDG_DATA_HOME", {}}, {"HOME", {}}};
};

TEST_F(DefaultDataDir, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path; unset, empty and relative values fall
  // back to HOME. With neither variable the result is a relative path, so it depends on the
  // working directory.
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/slabway"},
      {nullptr, "/home/p", "/home/p/.local/share/slabway"},
      {"", "/home/p", "/home/p/.local/share/slabway"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/slabway"},
      {nullptr, nullptr, "slabway-data"},
  };
  for (const Case& c : cases) {
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(Settings::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}
