#pragma once

#include <atomic>
#include <chrono>

/// Brings up the analytics service at start-up and, once it is available, remote configuration.
class FireBaseAnalyticsProvider {
 public:
  FireBaseAnalyticsProvider() = delete;

  /// True once the dependency check found the service available; written by the check's worker thread.
  static inline std::atomic<bool> IsDone{false};

  /// Starts the dependency check; returns at once.
  static void FirebaseInit();
  /// Waits, `limit` at the most, until the check begun by FirebaseInit has ended: the service
  /// found available and remote configuration started (its first main-thread step posted), or
  /// found unavailable. True at once when no check is under way; false, with a warning line, at
  /// the limit, and later calls no longer wait for that check.
  static bool WaitForStartup(std::chrono::milliseconds limit);
  /// Forgets the check and its outcome, for services stopped before or after it ended.
  static void Forget();
  /// The event "RankCount" with "PlayerRank" = `point`, when the service is available.
  static void SendPlayerRankEvent(int point);
};
