#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/RewardAdsObjcte.h"
#include "game/services/AdsInfo.h"

/// The rewarded waterfall of one placement: its adapters are tried one at a
/// time in unit order until one has an ad; after every shown ad it starts
/// over from the first.
class RewardAdsCenter {
 public:
  std::string Name;
  std::vector<std::unique_ptr<RewardAdsObjcte>> AllRewardAds;
  RewardAdsObjcte* CurrendLoadRewardObjcte = nullptr;
  RewardAdsObjcte* LoadCompleteRewardObjcte = nullptr;
  std::function<void()> PlayOverEvent;
  std::function<void(bool)> FillEvent;
  std::function<void()> RestartRequestEvent;
  /// Where an earned reward goes: the facade's RewardCallBack, handed over by the
  /// ads controller when it builds the waterfall. Nothing is paid while it is empty.
  std::function<void()> RewardCallBack;
  int FindIndex = 0;

  RewardAdsCenter() = default;
  RewardAdsCenter(const RewardAdsCenter&) = delete;
  RewardAdsCenter& operator=(const RewardAdsCenter&) = delete;

  void Init(const AdsInfo& adsInfo);
  void InitEvent();
  void InitAdsInfoData(const AdsInfo& adsInfo);
  void RequestFunc();
  void Play();
  bool IsLoaded() const { return LoadCompleteRewardObjcte != nullptr; }
  void FindCanAds();
  void FillFunc(bool IsFill);
  void RestartRequestFunc();
  void PlayOverFunc();
  void FindOver();
};
