#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/ads/Multicast.h"
#include "game/ads/SdkSubscription.h"

/// A rewarded ad network adapter of a waterfall.
class RewardAdsObjcte {
 public:
  virtual ~RewardAdsObjcte() = default;

  std::string ID;
  int Order = 0;
  Multicast<> PlayOverEvent;
  Multicast<bool> FillEvent;
  Multicast<> RestartRequestEvent;

  virtual void Init(const std::string& id, int order, std::function<void()> playOverEvent,
                    std::function<void(bool)> fillEvent, std::function<void()> restartRequesEvent);
  /// Starts loading an ad; the end of the load is reported through IsFill.
  virtual void RequestReward() {}
  virtual void Play() {}
  virtual void IsFill(bool isFill);
};

/// The adapter for `ad_source`, or null for a network the game does not know.
std::unique_ptr<RewardAdsObjcte> MakeRewardAdapter(std::string_view adSource);

/// Loads and shows through the ad-mediation SDK.
class AppLovinMaxRewardObjcte : public RewardAdsObjcte {
 public:
  void RequestReward() override;
  void Play() override;

 private:
  SdkSubscription subscription_;
  // Set when this adapter shows its ad, cleared by the first reward of that
  // show: a repeated reward event pays nothing more.
  bool rewardDue_ = false;
};

/// The networks below have no SDK in this game: they never fill.
class AdmobRewardObjcte : public RewardAdsObjcte {
 public:
  void RequestReward() override { IsFill(false); }
};
class CSJRewardObjcte : public RewardAdsObjcte {
 public:
  void RequestReward() override { IsFill(false); }
};
class FacebookRewardObjcte : public RewardAdsObjcte {
 public:
  void RequestReward() override { IsFill(false); }
};
