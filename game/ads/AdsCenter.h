#pragma once

#include <functional>
#include <string>

#include "game/core/Single.h"

/// The screens' way to rewarded ads: hand it what the reward grants; it
/// shows the "reward" ad if one is loaded and runs the grant when the ad pays.
class AdsCenter : public SolvForever::Single<AdsCenter> {
 public:
  /// The grant of the latest PlayReward; it stays until the next one replaces it.
  std::function<void()> RewardEvemt;

  /// Stores `callback` and shows the "reward" ad if one is loaded; when none
  /// is, nothing happens and the callback does not run.
  void PlayReward(std::function<void()> callback);
  bool IsLoaded();
  /// The rewarded waterfall reports an earned reward.
  void RewardCallBack();
  void PlayInterstitial(const std::string& AdsName);

 protected:
  AdsCenter() = default;
  friend class SolvForever::Single<AdsCenter>;
};
