#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "game/ads/BannerAdsCenter.h"
#include "game/ads/InterstitialAdsCenter.h"
#include "game/ads/RewardAdsCenter.h"
#include "game/core/Single.h"
#include "game/services/AdsInfo.h"
#include "game/services/AdvertisementData.h"

/// The one entry into the ads: it builds a waterfall per configured
/// placement and passes every request, by placement name, to the waterfall
/// of that name and kind. Play is gated by the remote play probabilities.
class AdsController : public SolvForever::Single<AdsController> {
 public:
  std::vector<std::unique_ptr<RewardAdsCenter>> RewardAdsCenter_Ins;
  std::vector<std::unique_ptr<InterstitialAdsCenter>> interstitialAdsCenter_Ins;
  std::vector<std::unique_ptr<BannerAdsCenter>> BannerAdsCenter_Ins;
  /// The probability rows the latest Play consulted.
  const std::vector<RemoteConfigData>* advertisementData = nullptr;
  /// The banner placeholder; hidden once the SDK's banner is up.
  engine::Handle<engine::SceneObject> BannerImage;
  /// The banner placeholder's height in UI units for a screen `screenHeight` pixels high.
  static float BannerHeight(int screenHeight);

  /// Builds the waterfalls from the game manager's Android placements; requests nothing.
  void Init();
  void Play(const std::string& Name);
  /// Play without the probability gate.
  void StraightPlay(const std::string& Name);
  void LoadAds(const std::string& name);
  /// Whether the rewarded waterfall `Name` has an ad loaded.
  bool IsLoaded(const std::string& Name);
  void FindLoadAds(AdsType adsType, const std::string& name);

  /// The built-in probability table, used while the game manager has none.
  static const std::vector<RemoteConfigData>& DefaultProbabilities();

 protected:
  AdsController() = default;
  friend class SolvForever::Single<AdsController>;

 private:
  void FindPlayAds(AdsType adsType, const std::string& Name);
  const AdsInfo* FindPlacement(const std::string& name) const;

  const std::vector<AdsInfo>* CurrendAdsInfo = nullptr;
};
