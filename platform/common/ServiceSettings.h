#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// What a developer sets for the online services, in <data folder>/services.json:
///   {"remote_config_url": "https://…", "analytics_url": "https://…",
///    "timeout_seconds": 5, "retry_seconds": 2}
/// Every key is optional. No URL means the service stays offline.
struct ServiceSettings {
  static constexpr std::string_view kFileName = "services.json";
  /// A larger file is refused unread: what it holds fits in a few hundred bytes.
  static constexpr size_t kLargestFile = 64 * 1024;

  std::string remoteConfigUrl;
  std::string analyticsUrl;
  /// Of one request: connecting, each read, the whole body.
  std::chrono::milliseconds timeout{5000};
  /// The first wait after a failed upload; it doubles up to a few minutes.
  std::chrono::milliseconds retryDelay{2000};

  /// The defaults when `dataFolder` is empty or the file is missing; a file that cannot be read as
  /// the object above (not a regular file, too large, malformed) gives the defaults with an error
  /// line naming the file and the problem, once per process however often it is read.
  static ServiceSettings Read(const std::filesystem::path& dataFolder);
  /// Forgets which problems were reported, as a fresh process has it (ResetProcessState).
  static void ForgetReportedProblems();
};

/// Writes `text` to `file` through a temporary file in the same folder and a rename, so a kill leaves
/// either the old or the new content. Creates the folder. False with `error` set on failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace platform
