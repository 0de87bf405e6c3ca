/*
 * Reads a whole file into memory, or returns nothing and gives the reason in `why`. The checks use
 * the opened descriptor, so type and size belong to the very file that is read, even if the path
 * is replaced meanwhile.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string Size(std::size_t bytes) {
  // Shifts round down, so 1536 bytes reads "1 KiB".
  if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t largest, std::string& why) {
  why.clear();
  // Non-blocking, so that opening a FIFO or a device cannot stall.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = errno == ENOENT ? "not found" : std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > largest) {
    why = "larger than " + Size(largest);
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full, an
    // error occurs or the file ends early.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got < bytes.size()) why = "could not be read whole";
  }
  ::close(fd);
  // An empty `why` means success, so an empty file yields an empty string, not nullopt.
  if (!why.empty()) return std::nullopt;
  return bytes;
}

}  // namespace engine
