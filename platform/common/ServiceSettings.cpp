/*
 * Loads the services' settings from JSON and replaces small files as a whole. In Read, problems
 * with the file or its values become exceptions caught at its end, which logs them and returns the
 * defaults; a missing file gives the defaults silently. The lines already logged are state shared
 * by the process, guarded by its own mutex. WriteFileAtomically stands apart from this: it reports
 * failure to its caller and logs nothing.
 */
#include "platform/common/ServiceSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/settings/PersistentFolder.h"

namespace platform {
namespace {

// Both services read the file; the player sees each of its problems once per process.
struct Reported {
  std::mutex mutex;
  std::set<std::string> lines;
};
// Made on the first call, which the language keeps safe when two threads arrive together.
Reported& ReportedProblems() {
  static Reported reported;
  return reported;
}

std::chrono::milliseconds Seconds(const nlohmann::json& value, const char* key) {
  if (!value.is_number() || !(value.get<double>() > 0.0) || value.get<double>() > 3600.0)
    throw std::runtime_error(std::string("\"") + key + "\" must be a number of seconds above 0 and at most 3600");
  // Rounded up, so a tiny value does not become a zero wait: 0.0001 s is 0.1 ms and gives 1 ms.
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(value.get<double>() * 1000.0)));
}

}  // namespace

ServiceSettings ServiceSettings::Read(const std::filesystem::path& dataFolder) {
  ServiceSettings settings;
  if (dataFolder.empty()) return settings;
  const std::filesystem::path file = dataFolder / kFileName;
  std::string why;
  const auto text = engine::ReadRegularFile(file, kLargestFile, why);
  try {
    if (!text) {
      if (why == "not found") return settings;
      throw std::runtime_error(why);
    }
    nlohmann::json json;
    try {
      json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
      // Not e.what(): it quotes what it read, which may be a URL with a token in it.
      throw std::runtime_error("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!json.is_object()) throw std::runtime_error("expected a JSON object");
    // Filled apart from `settings`, so one bad value discards the good ones too: a valid
    // "analytics_url" beside a "timeout_seconds" of 0 leaves both at their defaults. Keys not
    // named below are ignored.
    ServiceSettings read;
    for (const auto& [key, value] : json.items()) {
      if (key == "remote_config_url" || key == "analytics_url") {
        if (!value.is_string()) throw std::runtime_error("\"" + key + "\" must be a string");
        (key == "remote_config_url" ? read.remoteConfigUrl : read.analyticsUrl) = value.get<std::string>();
      } else if (key == "timeout_seconds") {
        read.timeout = Seconds(value, "timeout_seconds");
      } else if (key == "retry_seconds") {
        read.retryDelay = Seconds(value, "retry_seconds");
      }
    }
    return read;
  } catch (const std::exception& e) {
    const std::string line =
        "services: " + file.string() + ": " + e.what() + "; the services stay offline until it is fixed";
    Reported& reported = ReportedProblems();
    std::lock_guard lock(reported.mutex);
    // The line holds the path and the reason, so a different problem in the same file is still
    // logged.
    if (reported.lines.insert(line).second) engine::Log::Error(line);
    return settings;
  }
}

void ServiceSettings::ForgetReportedProblems() {
  Reported& reported = ReportedProblems();
  std::lock_guard lock(reported.mutex);
  reported.lines.clear();
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error) {
  std::error_code ec;
  // A failure here is not checked: without the folder the open below fails and sets `error`.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Synced before the rename, or a power cut could leave the final name on a file whose content
  // never reached the disk.
  const bool ok = written == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    return false;
  }
  // Reached only once the new content is in place; the failures above return without this call.
  engine::PersistentFolder::Changed();
  return true;
}

}  // namespace platform
