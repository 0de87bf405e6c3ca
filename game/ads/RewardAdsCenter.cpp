/*
 * Runs one placement's rewarded ads: adapters are asked in list order until one fills, Play shows
 * that ad, and the reward arrives separately through PlayOverFunc. Init must run before a request
 * can work, since it builds the adapters and their callbacks. An adapter's RestartRequestEvent
 * drops the current state and starts a new load from the first adapter.
 */
#include "game/ads/RewardAdsCenter.h"

#include "game/ads/AdPacing.h"
#include "game/services/Funnel.h"

#include "engine/core/Log.h"
#include "game/ads/WaterfallWalk.h"

void RewardAdsCenter::Init(const AdsInfo& adsInfo) {
  InitEvent();
  InitAdsInfoData(adsInfo);
}

void RewardAdsCenter::InitEvent() {
  PlayOverEvent = [this] { PlayOverFunc(); };
  FillEvent = [this](bool isFill) { FillFunc(isFill); };
  RestartRequestEvent = [this] { RestartRequestFunc(); };
}

void RewardAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
  Name = adsInfo.Name;
  for (const AdsIDJson& unit : adsInfo.AdsIDJsons) {
    std::unique_ptr<RewardAdsObjcte> adapter = MakeRewardAdapter(unit.ad_source);
    if (!adapter) {
      engine::Log::Warning("未知激励广告平台：" + unit.ad_source);
      // An unknown network is left out, so FindIndex counts usable adapters, not table rows: with
      // the first of three units unknown, index 0 is the second unit.
      continue;
    }
    adapter->Init(unit.ad_id, unit.ad_order, PlayOverEvent, FillEvent, RestartRequestEvent);
    AllRewardAds.push_back(std::move(adapter));
  }
}

void RewardAdsCenter::FindCanAds() {
  WaterfallWalk::TryAdapter(Name, AllRewardAds, FindIndex, CurrendLoadRewardObjcte, &RewardAdsObjcte::RequestReward);
}

void RewardAdsCenter::RequestFunc() {
  if (LoadCompleteRewardObjcte) {
    engine::Log::Info("有加载好的激励广告");
    return;
  }
  if (CurrendLoadRewardObjcte) {
    engine::Log::Info("正在加载激励广告");
    return;
  }
  engine::Log::Info("加载激励" + Name);
  FindCanAds();
}

void RewardAdsCenter::Play() {
  if (LoadCompleteRewardObjcte) {
    // Play itself leaves the ad marked as loaded; RestartRequestFunc is what clears it.
    LoadCompleteRewardObjcte->Play();
    AdPacing::RewardedShown();
    Funnel::AdShown(Name);
    return;
  }
  if (CurrendLoadRewardObjcte) {
    engine::Log::Info("正在加载激励广告");
    return;
  }
  FindCanAds();
}

void RewardAdsCenter::FillFunc(bool IsFill) {
  // A report with no load under way (a repeated SDK event) must not drop a loaded ad.
  if (!CurrendLoadRewardObjcte) return;
  if (IsFill) {
    FindOver();
  } else if (WaterfallWalk::MoveOn(AllRewardAds, FindIndex, CurrendLoadRewardObjcte, LoadCompleteRewardObjcte)) {
    FindCanAds();
  } else {
    engine::Log::Info("当前激励全部广告均无填充");
  }
}

void RewardAdsCenter::RestartRequestFunc() {
  WaterfallWalk::Forget(FindIndex, CurrendLoadRewardObjcte, LoadCompleteRewardObjcte);
  FindCanAds();
}

void RewardAdsCenter::PlayOverFunc() {
  engine::Log::Info("领取广告奖励：" + Name);
  // Read when the reward falls due, not at Init, so it may be set or replaced after the adapters
  // are built.
  if (RewardCallBack) RewardCallBack();
}

void RewardAdsCenter::FindOver() {
  WaterfallWalk::Filled(FindIndex, CurrendLoadRewardObjcte, LoadCompleteRewardObjcte);
}
