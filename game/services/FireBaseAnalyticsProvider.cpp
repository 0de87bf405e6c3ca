#include "game/services/FireBaseAnalyticsProvider.h"

#include <string>

#include "engine/core/Log.h"
#include "game/services/RemoteConfigManager.h"
#include "platform/analytics/Analytics.h"

namespace {

// Runs on the check's worker thread, never on the main thread: it blocks on the second check.
struct DependencyCheckCompletion {
  void operator()(const platform::Task<platform::DependencyStatus>&) const {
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
    platform::Analytics::Default().CheckAndFixDependenciesAsync().ContinueWith(Completion());
  } catch (...) {
    IsDone = false;
  }
  engine::Log::Info("Firebase初始化代码结束");
}

void FireBaseAnalyticsProvider::SendPlayerRankEvent(int point) {
  if (!IsDone) return;
  platform::Analytics::Default().LogEvent("RankCount", {{"PlayerRank", std::to_string(point)}});
}
