/*
 * Declares the load-and-show state of one interstitial placement: Init fills the adapter list,
 * RequestFunc and Play drive it, and the adapters answer through the two stored callbacks.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/InterstitialAdsObjcte.h"
#include "game/services/AdsInfo.h"

/// The interstitial waterfall of one placement; it walks its adapters as the
/// rewarded one does, without a reward.
class InterstitialAdsCenter {
 public:
  std::string Name;
  std::vector<std::unique_ptr<InterstitialAdsObjcte>> AllInterstitialAds;
  // Points into AllInterstitialAds, which owns the adapters; null when no load is under way.
  InterstitialAdsObjcte* CurrendLoadInterstitialdObjcte = nullptr;
  InterstitialAdsObjcte* LoadCompleteInterstitialObjcte = nullptr;
  std::function<void(bool)> FillEvent;
  std::function<void()> RestartRequestEvent;
  int FindIndex = 0;

  InterstitialAdsCenter() = default;
  // Not copyable: the stored callbacks capture this.
  InterstitialAdsCenter(const InterstitialAdsCenter&) = delete;
  InterstitialAdsCenter& operator=(const InterstitialAdsCenter&) = delete;

  void Init(const AdsInfo& adsInfo);
  void InitEvent();
  void InitAdsInfoData(const AdsInfo& adsInfo);
  void RequestFunc();
  void Play();
  void FindCanAds();
  void FillFunc(bool IsFill);
  void RestartRequestFunc();
  void FindOver();
};
