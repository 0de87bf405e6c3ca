#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// Keeps a second game process off one data folder: while the lock lives, another Acquire on the
/// same folder (from any process) is refused, so no frame ever waits on another process's
/// writes. An flock on <dataDir>/slabway.lock; the kernel lets go when the process dies, even
/// by kill -9, so a stale lock never blocks a new start.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "slabway.lock";

  /// The lock, or nullptr with `error` saying which process holds it, or why a lock file that is
  /// there cannot be locked (a link, not a regular file, no permission). A folder with no lock
  /// file where none can be made (read-only) gives a lock that holds nothing: such a store is
  /// not written by this process anyway.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& dataDir, std::string& error);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  /// False for the lock that holds nothing.
  bool Held() const { return fd_ >= 0; }

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace engine
