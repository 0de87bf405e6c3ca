#include "game/services/FireBaseAnalyticsProvider.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "game/services/RemoteConfigManager.h"
#include "platform/analytics/Analytics.h"

namespace {

// Whether the start-up check is under way, for WaitForStartup.
struct Startup {
  std::mutex mutex;
  std::condition_variable ended;
  bool pending = false;

  void Set(bool value) {
    {
      std::lock_guard lock(mutex);
      pending = value;
    }
    ended.notify_all();
  }
};
Startup& StartupCheck() {
  static Startup startup;
  return startup;
}

// Runs on the check's worker thread, never on the main thread: it blocks on the second check.
// However it ends, the check is over for WaitForStartup.
struct DependencyCheckCompletion {
  void operator()(const platform::Task<platform::DependencyStatus>&) const {
    struct Ended {
      ~Ended() { StartupCheck().Set(false); }
    } ended;
    const platform::DependencyStatus status = platform::Analytics::Default().CheckDependenciesAsync().Wait();
    if (status != platform::DependencyStatus::Available) {
      engine::Log::Error("Could not resolve all Firebase dependencies: " +
                         std::string(platform::DependencyStatusName(status)));
      FireBaseAnalyticsProvider::IsDone = false;
      return;
    }
    RemoteConfigManager::Instance()->InitRemote();
    FireBaseAnalyticsProvider::IsDone = true;
  }
};

const DependencyCheckCompletion& Completion() {
  static const DependencyCheckCompletion completion;
  return completion;
}

}  // namespace

void FireBaseAnalyticsProvider::FirebaseInit() {
  engine::Log::Info("Firebase初始化开始");
  try {
    // Singletons are made on the main thread only; the worker finds this one made.
    RemoteConfigManager::Instance();
    StartupCheck().Set(true);
    platform::Analytics::Default().CheckAndFixDependenciesAsync().ContinueWith(Completion());
  } catch (...) {
    IsDone = false;
    StartupCheck().Set(false);
  }
  engine::Log::Info("Firebase初始化代码结束");
}

bool FireBaseAnalyticsProvider::WaitForStartup(std::chrono::milliseconds limit) {
  Startup& startup = StartupCheck();
  std::unique_lock lock(startup.mutex);
  if (startup.ended.wait_for(lock, limit, [&] { return !startup.pending; })) return true;
  // Waited for once: the frames go on without it from here.
  startup.pending = false;
  lock.unlock();
  engine::Log::Warning("services: the start-up check has not ended after " + std::to_string(limit.count()) +
                       " ms; the game goes on without waiting for it");
  return false;
}

void FireBaseAnalyticsProvider::Forget() {
  IsDone = false;
  StartupCheck().Set(false);
}

void FireBaseAnalyticsProvider::SendPlayerRankEvent(int point) {
  if (!IsDone) return;
  platform::Analytics::Default().LogEvent("RankCount", {{"PlayerRank", std::to_string(point)}});
}
