#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Stored key-value settings, ints and floats, in one SQLite file of the data folder.
/// Every Set is its own durable transaction (WAL, synchronous=FULL): once it returns true the
/// value survives a crash, a kill or a power cut; a Batch makes several Sets one such
/// transaction. Ints and floats are separate kinds: a key holds one or the other, and reading
/// it as the other kind gives the default (no conversion). From the first write that cannot
/// reach the file (read-only file or folder, full disk) on, every write is kept in memory only,
/// for the rest of the session, and that is reported once: the file keeps the progress as it
/// stood before the failed step, whole, and never a later value computed from changes it does
/// not hold. Main thread only; several processes may share one file.
class Settings {
 public:
  /// What a key holds, as stored.
  struct Value {
    enum Kind { None, Int, Float, Other } kind = None;
    long long intValue = 0;
    double floatValue = 0.0;
  };

  /// Several writes as one durable step: after a crash or a kill all of them are in the file,
  /// or none is. Reads in between see the writes made so far. Commits when destroyed (or at
  /// Commit); batches inside a batch join the outer one.
  class Batch {
   public:
    explicit Batch(Settings& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    /// True when every write of the batch reached the file; false keeps them in memory.
    bool Commit();

   private:
    Settings* store_;
  };

  static constexpr std::string_view kFileName = "settings.db";

  /// Opens <dataDir>/settings.db, creating the folder and the file when missing. Always gives a
  /// usable store: a file that is not a settings database is moved aside next to itself (kept,
  /// never deleted) and a fresh one started; a file that can be read but not written is opened
  /// read-only (CanSave false); a folder that cannot be created, or has no file and cannot be
  /// written, gives an in-memory store. Each is reported with an error line.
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
  /// Every key the store holds, in byte order (a snapshot of the store: Keys, then Get each).
  std::vector<std::string> Keys() const;
  /// The value as stored, of whichever kind, for callers that check values themselves.
  Value Get(std::string_view key) const;

  /// Stores the value (replacing a value of either kind). False when the write did not reach
  /// the file: the value is then kept in memory for the session, and the first such failure
  /// of the store is reported with one error line.
  bool SetInt(std::string_view key, int value);
  /// As SetInt. NaN is refused (false, error line): it has no stored form.
  bool SetFloat(std::string_view key, float value);

  /// True the first time it is asked about `topic` for this store: for callers that report a
  /// problem with a stored value once, however often it is read.
  bool FirstNotice(std::string_view topic) { return noticed_.emplace(topic).second; }

  /// How many writes this store has taken (SetInt, SetFloat), whether or not they reached the
  /// file: a reader that shows stored values can skip reading them again while it is unchanged.
  /// Writes by other processes sharing the file do not count.
  unsigned long long WriteCount() const { return writeCount_; }

  /// False for an in-memory store, including the fallback of Open.
  bool IsPersistent() const { return !file_.empty(); }
  /// True while every write so far has reached the file: false for an in-memory or read-only
  /// store and after a failed write (a full disk), so the game can say progress is not kept.
  bool CanSave() const { return IsPersistent() && !readOnly_ && !inMemoryOnly_; }
  /// The database file; empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }

 private:
  Settings(sqlite3* db, std::filesystem::path file, bool readOnly);
  static std::unique_ptr<Settings> FromConnection(sqlite3* db, std::filesystem::path file, bool readOnly = false);
  std::string Describe() const;
  Value Lookup(std::string_view key) const;
  void ReportNotANumber(std::string_view key) const;
  bool Store(std::string_view key, const Value& value);
  void KeepUnsaved(std::string_view key, const Value& value, const std::string& why);
  void BeginBatch();
  bool EndBatch();

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool readOnly_ = false;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // Values whose write did not reach the file; reads see them first.
  std::map<std::string, Value, std::less<>> unsaved_;
  bool reportedUnsaved_ = false;
  // Set by the first write that did not reach the file: later writes stay in memory too.
  bool inMemoryOnly_ = false;
  unsigned long long writeCount_ = 0;
  std::set<std::string, std::less<>> noticed_;
  // The open batch: how deep, its writes so far, and whether one of them failed.
  int batchDepth_ = 0;
  std::vector<std::pair<std::string, Value>> batchWrites_;
  bool batchFailed_ = false;
  std::string batchError_;
};

}  // namespace engine
