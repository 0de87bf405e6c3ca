/*
 * Picks a rewarded-ad adapter by network name and passes load results, rewards and retry requests
 * to the callbacks given to Init. The mediation adapter subscribes and loads in RequestReward and
 * shows in Play; the SDK's answers come back through IsFill, PlayOverEvent and
 * RestartRequestEvent. Init must run before RequestReward, because it sets the ad unit ID used for
 * loading and showing.
 */
#include "game/ads/RewardAdsObjcte.h"

#include "engine/core/Log.h"
#include "platform/adsdk/MediationSdk.h"

using platform::adsdk::MediationSdk;

void RewardAdsObjcte::Init(const std::string& id, int order, std::function<void()> playOverEvent,
                           std::function<void(bool)> fillEvent, std::function<void()> restartRequesEvent) {
  ID = id;
  Order = order;
  PlayOverEvent.Add(std::move(playOverEvent));
  FillEvent.Add(std::move(fillEvent));
  RestartRequestEvent.Add(std::move(restartRequesEvent));
}

void RewardAdsObjcte::IsFill(bool isFill) {
  if (!FillEvent.Empty()) FillEvent.Invoke(isFill);
}

std::unique_ptr<RewardAdsObjcte> MakeRewardAdapter(std::string_view adSource) {
  if (adSource == "max") return std::make_unique<AppLovinMaxRewardObjcte>();
  if (adSource == "admob") return std::make_unique<AdmobRewardObjcte>();
  if (adSource == "csj") return std::make_unique<CSJRewardObjcte>();
  if (adSource == "audiencenetwork") return std::make_unique<FacebookRewardObjcte>();
  return nullptr;
}

void AppLovinMaxRewardObjcte::RequestReward() {
  auto& events = MediationSdk::Current().Rewarded;
  if (!subscription_.Active()) {
    subscription_.ListenToFullscreenAd(
        events, [this](bool isFill) { IsFill(isFill); },
        [this] {
          // A show that ended without a reward must not leave the flag set for a later one.
          rewardDue_ = false;
          RestartRequestEvent.Invoke();
        });
    subscription_.Add(events.RewardReceived, [this](const std::string&, const platform::adsdk::Reward&) {
      engine::Log::Info("播放完成");
      if (!rewardDue_) return;
      rewardDue_ = false;
      PlayOverEvent.Invoke();
    });
  }
  MediationSdk::Current().LoadRewardedAd(ID);
}

void AppLovinMaxRewardObjcte::Play() {
  MediationSdk& sdk = MediationSdk::Current();
  if (!sdk.IsRewardedAdReady(ID)) return;
  // Set before the show call, so a reward event raised while that call is still running is paid
  // too.
  rewardDue_ = true;
  sdk.ShowRewardedAd(ID);
}
