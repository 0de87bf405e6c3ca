#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/analytics/EventQueue.h"
#include "platform/common/Http.h"
#include "platform/common/Task.h"
#include "platform/common/Worker.h"

namespace platform {

enum class DependencyStatus { Available, UnavailableMissing, UnavailablePermission };
/// The status as the service names it in its messages ("Available", "UnavailableMissing", …).
std::string_view DependencyStatusName(DependencyStatus status);

/// Analytics: events with text parameters, kept in a queue in <data folder>/analytics first. With an
/// "analytics_url" in services.json they are posted there in batches from a background thread,
/// retried with a doubling wait while the collector fails; without one, or in a build without an
/// HTTP client, they stay in the queue file. The service is available once its queue can be written.
/// Any thread.
class Analytics {
 public:
  static constexpr std::string_view kFolder = "analytics";
  static constexpr size_t kDefaultCapacity = 10000;
  static constexpr size_t kBatchSize = 100;

  /// The process's instance. Without OpenDefault it has no data folder, so it is never available.
  static Analytics& Default();
  static void OpenDefault(const std::filesystem::path& dataFolder);
  /// Joins the service's threads (an upload in flight is aborted) and drops the instance.
  static void CloseDefault();

  explicit Analytics(std::filesystem::path dataFolder, size_t capacity = kDefaultCapacity);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Makes the queue's folder when missing, then checks as CheckDependenciesAsync. On the first
  /// success the service records a "session_start" event and starts uploading.
  Task<DependencyStatus> CheckAndFixDependenciesAsync();
  /// Whether the queue can be written, without changing anything.
  Task<DependencyStatus> CheckDependenciesAsync();

  /// Queued (written to the data folder) before it returns; dropped with a warning line while the
  /// service is not available.
  void LogEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters = {});

  /// Where the queue lives; empty without a data folder.
  std::filesystem::path QueueFile() const;
  size_t QueuedCount() const;

  void Shutdown();

 private:
  DependencyStatus Check(bool fix);
  void StartUploading();
  void UploadLoop();

  const std::filesystem::path dataFolder_;
  const std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
  EventQueue queue_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool sessionStarted_ = false;
  std::thread uploader_;
  HttpSession http_;
  // The completion step of a check-and-fix may wait for a plain check: they run on different threads.
  Worker fixer_;
  // A Trim of the queue is waiting on fixer_.
  std::atomic<bool> trimPosted_{false};
  Worker checker_;
};

}  // namespace platform
