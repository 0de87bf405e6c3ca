#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/BannerAdsObjcte.h"
#include "game/services/AdsInfo.h"

/// The banner waterfall of one placement: adapters are tried in unit order
/// until one puts a banner up; once a fill is reported it latches.
class BannerAdsCenter {
 public:
  std::string Name;
  std::vector<std::unique_ptr<BannerAdsObjcte>> AllBannerAds;
  BannerAdsObjcte* CurrendLoadBannerObjcte = nullptr;
  BannerAdsObjcte* LoadCompleteBannerObjcte = nullptr;
  std::function<void(bool)> FillEvent;
  std::function<void()> RestartRequestEvent;
  bool IsLoaded = false;
  int FindIndex = 0;

  BannerAdsCenter() = default;
  BannerAdsCenter(const BannerAdsCenter&) = delete;
  BannerAdsCenter& operator=(const BannerAdsCenter&) = delete;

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
