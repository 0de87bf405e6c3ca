/*
 * Runs the banner requests of one placement over its list of adapters. Init builds the callbacks
 * before the adapters, because each adapter is handed copies of them; results then come back
 * through FillFunc and RestartRequestFunc. The index and the loading and loaded pointers are the
 * walk's whole position, and they are passed to the WaterfallWalk helpers at each step.
 */
#include "game/ads/BannerAdsCenter.h"

#include "engine/core/Log.h"
#include "game/ads/WaterfallWalk.h"

void BannerAdsCenter::Init(const AdsInfo& adsInfo) {
  InitEvent();
  InitAdsInfoData(adsInfo);
}

void BannerAdsCenter::InitEvent() {
  // The lambdas capture `this`, so the centre must stay alive at the same address while an adapter
  // can still call back.
  FillEvent = [this](bool isFill) { FillFunc(isFill); };
  RestartRequestEvent = [this] { RestartRequestFunc(); };
}

void BannerAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
  Name = adsInfo.Name;
  for (const AdsIDJson& unit : adsInfo.AdsIDJsons) {
    std::unique_ptr<BannerAdsObjcte> adapter = MakeBannerAdapter(unit.ad_source);
    // An unknown network is skipped silently, so an index into AllBannerAds can differ from the
    // unit's place in the table.
    if (!adapter) continue;
    adapter->Init(adsInfo.Name, unit.ad_id, unit.ad_order, FillEvent, RestartRequestEvent);
    AllBannerAds.push_back(std::move(adapter));
  }
}

void BannerAdsCenter::FindCanAds() {
  WaterfallWalk::TryAdapter(Name, AllBannerAds, FindIndex, CurrendLoadBannerObjcte, &BannerAdsObjcte::RequestBanner);
}

void BannerAdsCenter::RequestFunc() {
  if (LoadCompleteBannerObjcte || CurrendLoadBannerObjcte) return;
  FindCanAds();
}

void BannerAdsCenter::Play() {
  if (LoadCompleteBannerObjcte) {
    LoadCompleteBannerObjcte->Play();
  } else if (CurrendLoadBannerObjcte) {
    engine::Log::Info("正在加载Banner广告");
  } else {
    FindCanAds();
  }
}

void BannerAdsCenter::FillFunc(bool IsFill) {
  engine::Log::Info(std::string("是否找到Banner") + (IsFill ? "True" : "False"));
  // After the first fill, later reports stop here and no longer move the walk.
  if (IsLoaded) return;
  if (IsFill) {
    IsLoaded = true;
    FindOver();
  } else if (WaterfallWalk::MoveOn(AllBannerAds, FindIndex, CurrendLoadBannerObjcte, LoadCompleteBannerObjcte)) {
    FindCanAds();
  } else {
    engine::Log::Info("当前全部广告均无填充");
  }
}

void BannerAdsCenter::RestartRequestFunc() {
  WaterfallWalk::Forget(FindIndex, CurrendLoadBannerObjcte, LoadCompleteBannerObjcte);
  FindCanAds();
}

void BannerAdsCenter::FindOver() {
  WaterfallWalk::Filled(FindIndex, CurrendLoadBannerObjcte, LoadCompleteBannerObjcte);
}
