#include "engine/settings/DataFolderLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const fs::path& dataDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const fs::path file = dataDir / kFileName;
  const auto cannotLock = [&](const std::string& why) {
    error = fmt::format(
        "cannot take the lock {} ({}), so another Slabway could be using the data folder; remove or repair "
        "it, or start with another --data-dir",
        file.string(), why);
    return nullptr;
  };
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  const int openError = errno;
  // A read-only folder may still hold the lock file of a process that can write there.
  if (fd < 0) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // Only a folder where no lock file is, nor can be made, goes without one: its store is not
    // written by this process either. A lock file there that cannot be opened (a link, no
    // permission) may be how another game is kept out.
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0 && errno == ENOENT)
      return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    return cannotLock(openError == ELOOP ? "a symbolic link" : std::strerror(openError));
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return cannotLock("not a regular file");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    char holder[32] = {};
    const ssize_t n = pread(fd, holder, sizeof holder - 1, 0);
    close(fd);
    if (why != EWOULDBLOCK) return cannotLock(std::strerror(why));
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
