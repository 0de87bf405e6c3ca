/*
 * Walks one placement's interstitial adapters until one has an ad, then shows it on Play. Init
 * wires the callbacks into the adapters; RequestFunc or Play starts a load, the adapter's report
 * comes back through FillFunc, and RestartRequestFunc begins again from the first.
 * CurrendLoadInterstitialdObjcte and LoadCompleteInterstitialObjcte hold the state: loading,
 * loaded, or both null for idle.
 */
#include "game/ads/InterstitialAdsCenter.h"

#include "engine/core/Log.h"
#include "game/ads/AdPacing.h"
#include "game/ads/WaterfallWalk.h"
#include "game/services/Funnel.h"

void InterstitialAdsCenter::Init(const AdsInfo& adsInfo) {
  // Must come first: the adapters are handed copies of these callbacks, and Multicast::Add ignores
  // an empty one.
  InitEvent();
  InitAdsInfoData(adsInfo);
}

void InterstitialAdsCenter::InitEvent() {
  FillEvent = [this](bool isFill) { FillFunc(isFill); };
  RestartRequestEvent = [this] { RestartRequestFunc(); };
}

void InterstitialAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
  Name = adsInfo.Name;
  for (const AdsIDJson& unit : adsInfo.AdsIDJsons) {
    std::unique_ptr<InterstitialAdsObjcte> adapter = MakeInterstitialAdapter(unit.ad_source);
    if (!adapter) {
      engine::Log::Warning("未知插屏广告平台：" + unit.ad_source);
      continue;
    }
    adapter->Init(unit.ad_id, unit.ad_order, FillEvent, RestartRequestEvent);
    AllInterstitialAds.push_back(std::move(adapter));
  }
}

void InterstitialAdsCenter::FindCanAds() {
  WaterfallWalk::TryAdapter(Name, AllInterstitialAds, FindIndex, CurrendLoadInterstitialdObjcte,
                            &InterstitialAdsObjcte::RequestInterstitial);
}

void InterstitialAdsCenter::RequestFunc() {
  if (LoadCompleteInterstitialObjcte || CurrendLoadInterstitialdObjcte) return;
  FindCanAds();
}

void InterstitialAdsCenter::Play() {
  if (LoadCompleteInterstitialObjcte) {
    engine::Log::Info("广告有");
    LoadCompleteInterstitialObjcte->Play();
    AdPacing::InterstitialShown();
    Funnel::AdShown(Name);
    return;
  }
  if (CurrendLoadInterstitialdObjcte) {
    engine::Log::Info("正在加载插屏广告");
    return;
  }
  engine::Log::Info("广告没有");
  // Too late for this call, but the load started here can serve a later Play.
  FindCanAds();
}

void InterstitialAdsCenter::FillFunc(bool IsFill) {
  // A report with no load under way (a repeated SDK event) must not drop a loaded ad.
  if (!CurrendLoadInterstitialdObjcte) return;
  if (IsFill) {
    FindOver();
  } else if (WaterfallWalk::MoveOn(AllInterstitialAds, FindIndex, CurrendLoadInterstitialdObjcte,
                                   LoadCompleteInterstitialObjcte)) {
    // FindIndex already points to the next adapter. With two adapters, a no-fill at 0 tries 1; a
    // no-fill at 1 resets to 0 and goes idle.
    FindCanAds();
  } else {
    engine::Log::Info("当前全部广告均无填充");
  }
}

void InterstitialAdsCenter::RestartRequestFunc() {
  WaterfallWalk::Forget(FindIndex, CurrendLoadInterstitialdObjcte, LoadCompleteInterstitialObjcte);
  FindCanAds();
}

void InterstitialAdsCenter::FindOver() {
  WaterfallWalk::Filled(FindIndex, CurrendLoadInterstitialdObjcte, LoadCompleteInterstitialObjcte);
}
