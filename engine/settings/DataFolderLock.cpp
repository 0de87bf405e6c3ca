#include "engine/settings/DataFolderLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const fs::path& dataDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const fs::path file = dataDir / kFileName;
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A read-only folder may still hold the lock file of a process that can write there.
  if (fd < 0) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    char holder[32] = {};
    const ssize_t n = pread(fd, holder, sizeof holder - 1, 0);
    close(fd);
    if (why != EWOULDBLOCK) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
    pid.erase(pid.find_last_not_of(" \n") + 1);
    error = fmt::format(
        "another Slabway{} is using the data folder {}; close it first, or start this one with "
        "another --data-dir",
        pid.empty() ? "" : " (process " + pid + ")", dataDir.string());
    return nullptr;
  }
  // The holder's process id, for the message a second start prints.
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The id is only for the message; the lock holds without it.
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace engine
