#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/Http.h"
#include "platform/common/Task.h"
#include "platform/common/Worker.h"

namespace platform {

enum class LastFetchStatus { Success, Failure, Pending };

/// Remote configuration: text values by key. The game sets defaults; a fetch asks the developer's
/// server (the "remote_config_url" of services.json) for a JSON object of key → text; activating
/// puts the fetched values in force and keeps them in the data folder, where the next launch finds
/// them. A value reads, in order: the activated value, the default, empty text.
/// Fetches run on the service's worker; every method may be called from any thread.
class RemoteConfig {
 public:
  /// Under the data folder.
  static constexpr std::string_view kActivatedFile = "remoteconfig/activated.json";
  static constexpr size_t kMaxResponseBytes = 64 * 1024;
  /// The kept values come from one response; escaping can at most make them six times longer.
  static constexpr size_t kLargestActivatedFile = 6 * kMaxResponseBytes + 1024;

  /// The process's instance. Without OpenDefault it has no data folder: offline, nothing kept.
  static RemoteConfig& Default();
  /// Replaces the process's instance with one on `dataFolder`.
  static void OpenDefault(const std::filesystem::path& dataFolder);
  /// Stops the instance's worker (a fetch in flight is aborted) and drops it. Main-thread steps of
  /// its tasks that have not run yet never run.
  static void CloseDefault();

  explicit RemoteConfig(std::filesystem::path dataFolder);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  using Values = std::map<std::string, std::string, std::less<>>;
  /// The values of a JSON object whose every value is text (a server's reply, the kept file), or
  /// nullopt for anything else.
  static std::optional<Values> TextValues(std::string_view text);

  Task<> SetDefaults(std::map<std::string, std::string> defaults);
  /// Completes when the fetch has succeeded or failed (see GetLastFetchStatus). A successful fetch
  /// younger than `cacheExpiration` is reused without asking the server; zero always asks.
  Task<> Fetch(std::chrono::seconds cacheExpiration);
  LastFetchStatus GetLastFetchStatus() const;
  /// True when fetched values were put in force; false when there was nothing new to activate.
  Task<bool> Activate();
  std::string GetString(std::string_view key) const;

  void Shutdown();

 private:
  void FetchNow();
  void LoadActivated();
  std::filesystem::path ActivatedFile() const { return dataFolder_ / kActivatedFile; }

  const std::filesystem::path dataFolder_;
  mutable std::mutex mutex_;
  Values defaults_;
  Values activated_;
  std::optional<Values> fetched_;
  LastFetchStatus status_ = LastFetchStatus::Pending;
  std::optional<std::chrono::steady_clock::time_point> lastSuccess_;

  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
  HttpSession http_;
  Worker worker_;
};

}  // namespace platform
