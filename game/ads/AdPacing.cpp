/*
 * Decides whether an interstitial has to wait, from the tuning values, the run count and the times
 * of the last ads shown. The checks run in order and the first that applies supplies the reason.
 */
#include "game/ads/AdPacing.h"

#include "engine/core/Time.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"

std::string AdPacing::HoldsBackInterstitial() {
  const TuningValues& tuning = Tuning::Get();
  const double now = engine::Time::SinceStart();
  if (tuning.interstitialFreeRuns > 0 && GameTools::RunCount <= tuning.interstitialFreeRuns)
    return "within the player's first " + std::to_string(tuning.interstitialFreeRuns) + " runs";
  // A negative time means no interstitial yet, so no gap applies. With a gap of 60 and the last
  // one at 100, 159 is refused and 160 passes.
  if (tuning.interstitialMinGapSeconds > 0.0f && lastInterstitial_ >= 0.0 &&
      now - lastInterstitial_ < tuning.interstitialMinGapSeconds)
    return "less than " + std::to_string(static_cast<int>(tuning.interstitialMinGapSeconds)) +
           " s after the last interstitial";
  if (tuning.interstitialAfterRewardSeconds > 0.0f && lastRewarded_ >= 0.0 &&
      now - lastRewarded_ < tuning.interstitialAfterRewardSeconds)
    return "less than " + std::to_string(static_cast<int>(tuning.interstitialAfterRewardSeconds)) +
           " s after a rewarded ad";
  return {};
}

void AdPacing::InterstitialShown() { lastInterstitial_ = engine::Time::SinceStart(); }

void AdPacing::RewardedShown() { lastRewarded_ = engine::Time::SinceStart(); }

void AdPacing::Reset() { lastInterstitial_ = lastRewarded_ = -1.0; }
