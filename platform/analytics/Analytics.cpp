/*
 * Queues analytics events in a file and uploads them in batches from a background thread.
 * CheckAndFixDependenciesAsync has to succeed first: it opens the queue on the fixer worker and
 * starts the session, and until then LogEvent drops events. LogEvent appends and wakes UploadLoop,
 * which removes events only after the server has accepted them. mutex_ guards the stop and session
 * flags that these threads share.
 */
#include "platform/analytics/Analytics.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <random>

#include "engine/core/Log.h"
#include "platform/common/DefaultInstance.h"
#include "platform/common/ServiceSettings.h"

namespace platform {
namespace {

constexpr auto kLongestRetryWait = std::chrono::minutes(5);

std::string NewEventId() {
  // One generator per thread, so threads that log at the same time need no lock here.
  thread_local std::mt19937_64 bits{std::random_device{}()};
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(bits()),
                static_cast<unsigned long long>(bits()));
  return text;
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
  }
  return "UnavailableOther";
}

Analytics& Analytics::Default() { return DefaultInstance<Analytics>::Get(); }
void Analytics::OpenDefault(const std::filesystem::path& dataFolder) { DefaultInstance<Analytics>::Open(dataFolder); }
void Analytics::CloseDefault() { DefaultInstance<Analytics>::Close(); }

// The queue path is built from dataFolder_, not the moved-from parameter, so dataFolder_ must be
// initialized first. An empty folder gives the queue an empty path.
Analytics::Analytics(std::filesystem::path dataFolder, size_t capacity)
    : dataFolder_(std::move(dataFolder)),
      queue_(dataFolder_.empty() ? std::filesystem::path() : dataFolder_ / kFolder, capacity) {}

Analytics::~Analytics() { Shutdown(); }

void Analytics::Shutdown() {
  {
    // Set under the lock so that the uploader cannot miss it between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  http_.Stop();
  // The fixer first: its completion step may be waiting for the checker.
  fixer_.Stop();
  checker_.Stop();
  // Joined after the fixer has stopped, because StartUploading creates this thread from a fixer
  // job. The joinable test lets the destructor repeat an explicit Shutdown.
  if (uploader_.joinable()) uploader_.join();
}

std::filesystem::path Analytics::QueueFile() const {
  return dataFolder_.empty() ? std::filesystem::path() : queue_.File();
}

size_t Analytics::QueuedCount() const { return queue_.Size(); }

DependencyStatus Analytics::Check(bool fix) {
  if (dataFolder_.empty()) return DependencyStatus::UnavailableMissing;
  const std::filesystem::path folder = dataFolder_ / kFolder;
  std::error_code ec;
  if (fix) {
    std::string error;
    // Any failure to open is reported as UnavailablePermission; the actual reason goes to the log
    // only.
    if (!queue_.Open(error)) {
      engine::Log::Error("analytics: " + error);
      return DependencyStatus::UnavailablePermission;
    }
    return DependencyStatus::Available;
  }
  if (!std::filesystem::is_directory(folder, ec)) return DependencyStatus::UnavailableMissing;
  // A writable folder is not enough: until a fixing check has opened the queue, the answer stays
  // UnavailablePermission.
  return ::access(folder.c_str(), W_OK) == 0 && queue_.IsOpen() ? DependencyStatus::Available
                                                                : DependencyStatus::UnavailablePermission;
}

Task<DependencyStatus> Analytics::CheckAndFixDependenciesAsync() {
  TaskSource<DependencyStatus> done(alive_, [this](std::function<void()> job) { fixer_.Post(std::move(job)); });
  fixer_.Post([this, done] {
    const DependencyStatus status = Check(true);
    // Done before the result is set, so session_start is logged before anyone waiting on the task
    // goes on.
    if (status == DependencyStatus::Available) StartUploading();
    done.SetResult(status);
  });
  return done.GetTask();
}

Task<DependencyStatus> Analytics::CheckDependenciesAsync() {
  TaskSource<DependencyStatus> done(alive_, [this](std::function<void()> job) { checker_.Post(std::move(job)); });
  checker_.Post([this, done] { done.SetResult(Check(false)); });
  return done.GetTask();
}

void Analytics::LogEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters) {
  if (!queue_.IsOpen()) {
    engine::Log::Warning("analytics: the service is not available; event \"" + std::string(name) + "\" dropped");
    return;
  }
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [key, value] : parameters) params[key] = value;
  const nlohmann::json event = {{"id", NewEventId()}, {"time", UtcNow()}, {"name", name}, {"params", params}};
  // Nothing was added, so there is nothing to trim or to wake the uploader for.
  if (!queue_.Append(event)) return;
  // Dropping the oldest rewrites the file: not on the thread that logs.
  if (queue_.Full() && !trimPosted_.exchange(true)) {
    // The exchange on trimPosted_ keeps a burst of events from posting a trim each; the flag is
    // cleared after the trim so that a later full queue can post another.
    fixer_.Post([this] {
      queue_.Trim();
      trimPosted_ = false;
    });
  }
  { std::lock_guard lock(mutex_); }  // the uploader is either before its check or waiting: no lost wake-up
  wake_.notify_all();
}

void Analytics::StartUploading() {
  {
    std::lock_guard lock(mutex_);
    // Repeated successful checks must not log a second session_start or assign over a running
    // thread, which would terminate the program.
    if (sessionStarted_ || stopping_) return;
    sessionStarted_ = true;
  }
  // Called with the lock released, because LogEvent takes mutex_ itself.
  LogEvent("session_start");
  const ServiceSettings settings = ServiceSettings::Read(dataFolder_);
  if (settings.analyticsUrl.empty()) return;
  if (!HttpSession::Available()) {
    engine::Log::Info("analytics: this build has no HTTP client; events stay in " + queue_.File().string());
    return;
  }
  std::lock_guard lock(mutex_);
  // Tested again because Shutdown may have begun while the settings were being read.
  if (!stopping_) uploader_ = std::thread([this] { UploadLoop(); });
}

void Analytics::UploadLoop() {
  const ServiceSettings settings = ServiceSettings::Read(dataFolder_);
  const auto url = HttpUrl::Parse(settings.analyticsUrl);
  if (!url) {
    engine::Log::Error(std::string("analytics: \"analytics_url\" is not ") + HttpUrl::kAccepted + "; events stay in " +
                       queue_.File().string());
    return;
  }
  auto wait = settings.retryDelay;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait(lock, [&] { return stopping_ || queue_.Size() > 0; });
    if (stopping_) break;
    // Released during the file and network work so that LogEvent and Shutdown are not held up by a
    // slow upload.
    lock.unlock();
    const std::vector<nlohmann::json> batch = queue_.Oldest(kBatchSize);
    const uint64_t dropped = queue_.Dropped();
    const nlohmann::json body = {{"dropped", dropped}, {"events", batch}};
    const HttpResponse response =
        http_.Post(*url, body.dump(), "application/json", HttpLimits{settings.timeout, 0, false});
    lock.lock();
    // The batch stays queued even if the server took it, so events with the same ids may be sent
    // again.
    if (stopping_) break;
    if (response.error.empty() && response.status >= 200 && response.status < 300) {
      lock.unlock();
      std::set<std::string> sent;
      // Events are removed by id, not by position, because a trim on the fixer may have dropped
      // some of them during the upload.
      for (const auto& event : batch) sent.insert(event["id"].get<std::string>());
      queue_.Remove(sent);
      // Passes the count that was sent, not a fresh one, since more events may have been dropped
      // meanwhile.
      if (dropped > 0) queue_.ForgetDropped(dropped);
      lock.lock();
      wait = settings.retryDelay;
      continue;
    }
    engine::Log::Warning("analytics: upload to " + url->ForLog() + " failed (" +
                         (response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error) +
                         "); retrying in " + std::to_string(wait.count()) + " ms");
    // New events also notify wake_, but only stopping ends this wait early, so logging does not
    // defeat the back-off.
    wake_.wait_for(lock, wait, [&] { return stopping_; });
    // Doubles up to the limit: 1 s becomes 2 s, then 4 s, while 200 s becomes 300 s rather than
    // 400 s. A successful upload resets it.
    wait = std::min<std::chrono::milliseconds>(wait * 2, kLongestRetryWait);
  }
}

}  // namespace platform
