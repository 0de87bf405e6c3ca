#pragma once

#include <atomic>

/// Brings up the analytics service at start-up and, once it is available, remote configuration.
class FireBaseAnalyticsProvider {
 public:
  FireBaseAnalyticsProvider() = delete;

  /// True once the dependency check found the service available; written by the check's worker thread.
  static inline std::atomic<bool> IsDone{false};

  /// Starts the dependency check; returns at once.
  static void FirebaseInit();
  /// The event "RankCount" with "PlayerRank" = `point`, when the service is available.
  static void SendPlayerRankEvent(int point);
};
