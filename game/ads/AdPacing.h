#pragma once

#include <string>

/// How densely interstitials may come, beyond their play probability: a least time between two, no
/// interstitial in a new player's first runs, none for a while after a rewarded ad. Every knob is
/// a tuning value and off (0) by default, and a refusal draws no random number, so with the knobs
/// off the game plays exactly as without pacing. Times are the game's seconds since launch.
class AdPacing {
 public:
  /// Empty when an interstitial may play now; otherwise why not, for the log.
  static std::string HoldsBackInterstitial();
  static void InterstitialShown();
  static void RewardedShown();
  /// Forgets the times (a new session).
  static void Reset();

 private:
  static inline double lastInterstitial_ = -1.0;
  static inline double lastRewarded_ = -1.0;
};
