#include "engine/settings/Settings.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/PersistentFolder.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Long enough to ride out another game process's write (a few fsyncs), short enough that a
// stuck process shows up as an error line instead of a hung start-up.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// The value column has no declared type, so SQLite keeps each value's own kind (INTEGER or
// REAL) and a float 1.0 does not turn into an int.
constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

constexpr const char* kInMemoryNote =
    "using an in-memory store, so nothing is kept after exit; choose a writable data folder (--data-dir)";

Settings* gCurrent = nullptr;

// A column as text; "" for NULL, which a damaged or hand-made schema may hold.
std::string Text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Runs every row of `sql`; the first column of the first row goes to `firstRow` when given.
int Exec(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool first = true;
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstRow) {
      *firstRow = Text(stmt, 0);
    }
    first = false;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Attempt {
  sqlite3* db = nullptr;
  bool notSettings = false;  // the file is readable as bytes but is not a settings database
  bool busy = false;         // another connection held a lock
  std::string reason;
};

Attempt Fail(sqlite3* db, int rc, std::string reason = {}) {
  Attempt failed;
  int primary = rc & 0xff;
  failed.notSettings = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  failed.busy = primary == SQLITE_BUSY;
  failed.reason = reason.empty() ? std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) : std::move(reason);
  sqlite3_close_v2(db);
  return failed;
}

struct Schema {
  int rc = SQLITE_OK;
  bool empty = true;
  std::string problem;  // empty when the schema is ours (or there is none yet)
};

Schema ReadSchema(sqlite3* db) {
  Schema schema;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    schema.empty = false;
    std::string type = Text(stmt, 0), name = Text(stmt, 1);
    // Anything else, a trigger or a view above all, is not ours and could act on our writes.
    bool ours = (type == "table" && name == "settings") || (type == "index" && name == "sqlite_autoindex_settings_1");
    if (!ours && schema.problem.empty()) schema.problem = fmt::format("unexpected {} \"{}\"", type, name);
  }
  sqlite3_finalize(stmt);
  schema.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  if (schema.rc != SQLITE_OK || schema.empty || !schema.problem.empty()) return schema;

  std::vector<std::pair<std::string, int>> columns;
  rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    columns.emplace_back(Text(stmt, 0), sqlite3_column_int(stmt, 1));
  }
  sqlite3_finalize(stmt);
  schema.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  if (schema.rc == SQLITE_OK && columns != std::vector<std::pair<std::string, int>>{{"key", 1}, {"value", 0}})
    schema.problem = "the settings table has other columns than key and value";
  return schema;
}

enum class Access {
  Write,          // read-write, created when missing
  Read,           // read-only; SQLite still needs a writable folder for a WAL file's index
  ReadImmutable,  // read-only, taking the file as one no process changes: a read-only folder
};

// A file: URI for SQLite, with the characters it gives a meaning escaped.
std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri + "?immutable=1";
}

// Opens the file and checks that it is a sound settings database before changing anything in
// it, so that a file which is not one is moved aside exactly as it was found.
Attempt Connect(const fs::path& file, Access access = Access::Write) {
  sqlite3* db = nullptr;
  int rc = access == Access::Write
               ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
           : access == Access::Read
               ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
               : sqlite3_open_v2(ImmutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Closing checkpoints the WAL into the file; a foreign file must keep its WAL as it was.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (access == Access::Write && sqlite3_db_readonly(db, "main") == 1)
    return Fail(db, SQLITE_READONLY, "the file is read-only");

  std::string check;
  if ((rc = Exec(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return Fail(db, rc);
  if (check != "ok") return Fail(db, SQLITE_NOTADB, "damaged: " + check);
  Schema schema = ReadSchema(db);
  if (schema.rc != SQLITE_OK) return Fail(db, schema.rc);
  if (!schema.problem.empty()) return Fail(db, SQLITE_NOTADB, schema.problem);
  if (access != Access::Write) {
    if (schema.empty) return Fail(db, SQLITE_NOTFOUND, "no settings in it");
    Attempt connected;
    connected.db = db;
    return connected;
  }

  std::string mode;
  if ((rc = Exec(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(db, rc);
  if (mode != "wal")
    Log::Warning(
        fmt::format("settings: {}: the WAL journal is not available here (journal mode \"{}\"); writes stay "
                    "durable but are slower",
                    file.string(), mode));
  // FULL syncs the WAL on every commit; NORMAL, the usual WAL pairing, could lose the last
  // writes on a power cut.
  if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(db, rc);
  // Another process may create the table between the check and here; IF NOT EXISTS covers it.
  if (schema.empty && (rc = Exec(db, kCreateTable)) != SQLITE_OK) return Fail(db, rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  Attempt connected;
  connected.db = db;
  return connected;
}

// A file that cannot be written is still read, so the player sees the progress it holds.
Attempt ConnectReadOnly(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Fail(nullptr, SQLITE_CANTOPEN);
  Attempt attempt = Connect(file, Access::Read);
  if (!attempt.db && !attempt.notSettings) attempt = Connect(file, Access::ReadImmutable);
  return attempt;
}

// SQLite does not wait out every lock with the busy timeout: switching a new file to WAL fails
// at once while another process is doing the same. So a busy start-up is tried again.
Attempt ConnectWaiting(const fs::path& file) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    Attempt attempt = Connect(file);
    if (!attempt.busy || std::chrono::steady_clock::now() >= deadline) return attempt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// Renames the file to <file>.corrupt-<UTC time>, never over an earlier one, and its WAL and
// shared-memory files with it: they are part of it, and SQLite would drop a WAL it found next
// to the fresh store.
std::optional<fs::path> MoveAside(const fs::path& file, std::error_code& ec) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, ".corrupt-%Y%m%d-%H%M%S", &utc);
  fs::path base = WithSuffix(file, stamp);
  fs::path target = base;
  for (int n = 2; fs::exists(target) || fs::exists(WithSuffix(target, "-wal")); ++n)
    target = WithSuffix(base, fmt::format("-{}", n));

  fs::rename(file, target, ec);
  if (ec) return std::nullopt;
  for (std::string_view suffix : {"-wal", "-shm"}) {
    fs::path companion = WithSuffix(file, suffix);
    if (fs::exists(companion)) {
      fs::rename(companion, WithSuffix(target, suffix), ec);
      if (ec) return std::nullopt;
    }
  }
  return target;
}

}  // namespace

Settings::Settings(sqlite3* db, fs::path file, bool readOnly)
    : db_(db), file_(std::move(file)), readOnly_(readOnly), reportedUnsaved_(readOnly), inMemoryOnly_(readOnly) {}

Settings::~Settings() {
  if (gCurrent == this) gCurrent = nullptr;
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

std::unique_ptr<Settings> Settings::FromConnection(sqlite3* db, fs::path file, bool readOnly) {
  std::unique_ptr<Settings> store(new Settings(db, std::move(file), readOnly));
  if (sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &store->select_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr) != SQLITE_OK)
    throw std::runtime_error(
        fmt::format("settings: cannot prepare statements for {} ({})", store->Describe(), sqlite3_errmsg(db)));
  return store;
}

std::unique_ptr<Settings> Settings::InMemory() {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = Exec(db, kCreateTable);
  if (rc != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw std::runtime_error("settings: cannot create an in-memory store (" + reason + ")");
  }
  return FromConnection(db, {});
}

std::unique_ptr<Settings> Settings::Open(const fs::path& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Log::Error(fmt::format("settings: cannot create the data folder {} ({}); {}", dataDir.string(), ec.message(),
                           kInMemoryNote));
    return InMemory();
  }
  fs::path file = dataDir / kFileName;
  Attempt attempt = ConnectWaiting(file);
  if (attempt.notSettings) {
    std::optional<fs::path> aside = MoveAside(file, ec);
    if (!aside) {
      Log::Error(
          fmt::format("settings: {} is not a readable settings database ({}) and could not be moved aside ({}); {}",
                      file.string(), attempt.reason, ec.message(), kInMemoryNote));
      return InMemory();
    }
    Log::Error(
        fmt::format("settings: {} is not a readable settings database ({}); moved it to {} and started a "
                    "fresh store",
                    file.string(), attempt.reason, aside->string()));
    attempt = ConnectWaiting(file);
  }
  if (!attempt.db) {
    Attempt read = ConnectReadOnly(file);
    if (read.db) {
      Log::Error(fmt::format(
          "settings: cannot open {} for writing ({}); showing the progress it holds, but changes are kept only "
          "until exit",
          file.string(), attempt.reason));
      return FromConnection(read.db, std::move(file), true);
    }
    Log::Error(
        fmt::format("settings: cannot open {} for writing ({}); {}", file.string(), attempt.reason, kInMemoryNote));
    return InMemory();
  }
  // Opening may have made the file, or moved a broken one aside.
  PersistentFolder::Changed();
  return FromConnection(attempt.db, std::move(file));
}

fs::path Settings::DefaultDataDir() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "slabway";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "slabway";
  return "slabway-data";
}

Settings& Settings::Current() {
  if (!gCurrent) throw std::logic_error("settings: no current store; the app must call Settings::SetCurrent first");
  return *gCurrent;
}

void Settings::SetCurrent(Settings* store) { gCurrent = store; }

bool Settings::HasCurrent() { return gCurrent != nullptr; }

std::string Settings::Describe() const { return IsPersistent() ? file_.string() : "the in-memory store"; }

Settings::Value Settings::Lookup(std::string_view key) const {
  if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
  Value stored;
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    switch (sqlite3_column_type(select_, 0)) {
      case SQLITE_INTEGER:
        stored.kind = Value::Int;
        stored.intValue = sqlite3_column_int64(select_, 0);
        break;
      case SQLITE_FLOAT:
        stored.kind = Value::Float;
        stored.floatValue = sqlite3_column_double(select_, 0);
        break;
      default:
        stored.kind = Value::Other;
    }
  } else if (rc != SQLITE_DONE) {
    Log::Error(fmt::format("settings: cannot read \"{}\" from {} ({}); using the default", key, Describe(),
                           sqlite3_errmsg(db_)));
  }
  // Resetting at once ends the read transaction; one left open would keep the WAL from being
  // checkpointed and hide other processes' writes.
  sqlite3_reset(select_);
  return stored;
}

// Only a hand-edited file holds text or bytes; HasKey stays quiet about it, a read does not.
void Settings::ReportNotANumber(std::string_view key) const {
  Log::Error(
      fmt::format("settings: \"{}\" in {} holds neither an int nor a float; using the default", key, Describe()));
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
  Value stored = Lookup(key);
  if (stored.kind == Value::Other) ReportNotANumber(key);
  if (stored.kind != Value::Int) return defaultValue;
  if (stored.intValue < INT_MIN || stored.intValue > INT_MAX) {
    Log::Error(fmt::format("settings: \"{}\" in {} holds {}, outside the int range; using the default", key, Describe(),
                           stored.intValue));
    return defaultValue;
  }
  return static_cast<int>(stored.intValue);
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
  Value stored = Lookup(key);
  if (stored.kind == Value::Other) ReportNotANumber(key);
  if (stored.kind != Value::Float) return defaultValue;
  if (std::isfinite(stored.floatValue) && std::fabs(stored.floatValue) > FLT_MAX) {
    Log::Error(fmt::format("settings: \"{}\" in {} holds {}, outside the float range; using the default", key,
                           Describe(), stored.floatValue));
    return defaultValue;
  }
  return static_cast<float>(stored.floatValue);
}

bool Settings::HasKey(std::string_view key) const { return Lookup(key).kind != Value::None; }

Settings::Value Settings::Get(std::string_view key) const { return Lookup(key); }

std::vector<std::string> Settings::Keys() const {
  std::set<std::string> keys;
  for (const auto& [key, value] : unsaved_) keys.insert(key);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key FROM settings", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    keys.insert(Text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE)
    Log::Error(fmt::format("settings: cannot list the keys of {} ({})", Describe(), sqlite3_errmsg(db_)));
  return {keys.begin(), keys.end()};
}

bool Settings::SetInt(std::string_view key, int value) {
  Value v;
  v.kind = Value::Int;
  v.intValue = value;
  return Store(key, v);
}

bool Settings::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::Error(
        fmt::format("settings: refused to store NaN under \"{}\" in {}; the previous value stays", key, Describe()));
    return false;
  }
  Value v;
  v.kind = Value::Float;
  v.floatValue = value;
  return Store(key, v);
}

// Outside a batch each step of the upsert is its own autocommit transaction, synced before it
// returns; inside one it waits for the batch's commit.
bool Settings::Store(std::string_view key, const Value& value) {
  ++writeCount_;
  if (batchDepth_ > 0) batchWrites_.emplace_back(key, value);
  if (inMemoryOnly_ || (batchDepth_ > 0 && batchFailed_)) {
    // The file is behind memory already (or the batch is lost to it): writing this on top
    // would store a value derived from changes the file does not hold.
    unsaved_.insert_or_assign(std::string(key), value);
    return false;
  }
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value.kind == Value::Int)
    sqlite3_bind_int64(upsert_, 2, value.intValue);
  else
    sqlite3_bind_double(upsert_, 2, value.floatValue);
  int rc = sqlite3_step(upsert_);
  std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  if (rc == SQLITE_DONE) {
    if (batchDepth_ == 0) PersistentFolder::Changed();
    return true;
  }
  if (batchDepth_ > 0) {
    // The rest of the batch waits for its end, which rolls the file back and keeps it all here.
    batchFailed_ = true;
    unsaved_.insert_or_assign(std::string(key), value);
    if (batchError_.empty()) batchError_ = error;
    return false;
  }
  KeepUnsaved(key, value, error);
  return false;
}

void Settings::KeepUnsaved(std::string_view key, const Value& value, const std::string& why) {
  unsaved_.insert_or_assign(std::string(key), value);
  inMemoryOnly_ = true;
  if (reportedUnsaved_) return;
  reportedUnsaved_ = true;
  Log::Error(fmt::format(
      "settings: cannot store \"{}\" in {} ({}); progress is kept only until exit from now on (reported once)", key,
      Describe(), why));
}

void Settings::BeginBatch() {
  if (batchDepth_++ > 0) return;
  batchWrites_.clear();
  batchError_.clear();
  batchFailed_ = inMemoryOnly_;
  // IMMEDIATE takes the write lock now, so a busy file shows at the start and not at COMMIT.
  if (!batchFailed_ && Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
    batchFailed_ = true;
    batchError_ = sqlite3_errmsg(db_);
  }
}

bool Settings::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return !batchFailed_;
  bool saved = !batchFailed_;
  std::string error = batchError_;
  if (saved && Exec(db_, "COMMIT") != SQLITE_OK) {
    saved = false;
    error = sqlite3_errmsg(db_);
  }
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  if (!saved) {
    // None of the batch is in the file: all of it stays in memory, in the order written, and
    // so does every later write (see KeepUnsaved).
    if (error.empty()) error = "an earlier write failed";
    for (const auto& [key, value] : batchWrites_) KeepUnsaved(key, value, error);
  }
  batchWrites_.clear();
  batchError_.clear();
  if (saved) PersistentFolder::Changed();
  return saved;
}

Settings::Batch::Batch(Settings& store) : store_(&store) { store_->BeginBatch(); }

Settings::Batch::~Batch() { Commit(); }

bool Settings::Batch::Commit() {
  if (!store_) return true;
  Settings* store = std::exchange(store_, nullptr);
  return store->EndBatch();
}

}  // namespace engine
