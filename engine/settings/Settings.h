#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Stored key-value settings, ints and floats, in one SQLite file of the data folder.
/// Every Set is its own durable transaction (WAL, synchronous=FULL): once it returns true the
/// value survives a crash, a kill or a power cut. Ints and floats are separate kinds: a key
/// holds one or the other, and reading it as the other kind gives the default (no conversion).
/// Main thread only; several processes may share one file.
class Settings {
 public:
  static constexpr std::string_view kFileName = "settings.db";

  /// Opens <dataDir>/settings.db, creating the folder and the file when missing. Always gives a
  /// usable store: a file that is not a settings database is moved aside next to itself (kept,
  /// never deleted) and a fresh one started; a folder that cannot be created or written gives an
  /// in-memory store. Both are reported with an error line.
  static std::unique_ptr<Settings> Open(const std::filesystem::path& dataDir);
  /// A store that lives in memory only and is gone when destroyed (tests, the fallback above).
  static std::unique_ptr<Settings> InMemory();
  /// $XDG_DATA_HOME/slabway, else $HOME/.local/share/slabway, else ./slabway-data.
  static std::filesystem::path DefaultDataDir();

  /// The store the game reads and writes; the app sets it at start-up. Throws std::logic_error
  /// when none is set, since game code running without a store is a start-up bug.
  static Settings& Current();
  /// Not owned; nullptr clears. A store clears itself from here when destroyed.
  static void SetCurrent(Settings* store);
  static bool HasCurrent();

  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  /// `defaultValue` when the key is missing or holds a float.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// `defaultValue` when the key is missing or holds an int.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// True when the key holds a value of either kind.
  bool HasKey(std::string_view key) const;

  /// Stores the value (replacing a value of either kind). False, with an error line, when the
  /// write did not reach the store; the previous value then stays.
  bool SetInt(std::string_view key, int value);
  /// As SetInt. NaN is refused (false, error line): it has no stored form.
  bool SetFloat(std::string_view key, float value);

  /// False for an in-memory store, including the fallback of Open.
  bool IsPersistent() const { return !file_.empty(); }
  /// The database file; empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }

 private:
  struct Stored {
    enum Kind { None, Int, Float, Other } kind = None;
    long long intValue = 0;
    double floatValue = 0.0;
  };

  Settings(sqlite3* db, std::filesystem::path file);
  static std::unique_ptr<Settings> FromConnection(sqlite3* db, std::filesystem::path file);
  std::string Describe() const;
  Stored Lookup(std::string_view key) const;
  void ReportNotANumber(std::string_view key) const;
  bool Store(std::string_view key);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace engine
