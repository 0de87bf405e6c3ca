/*
 * Routes ad requests by placement name to the waterfall built for that placement. Init has to run
 * first, since it sets the placement list and creates the waterfalls; until then lookups find
 * nothing and no ad plays. Play goes through pacing and then a probability draw before FindPlayAds
 * picks the waterfall, while StraightPlay goes there directly.
 */
#include "game/ads/AdsController.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/ads/AdPacing.h"
#include "game/ads/AdsCenter.h"
#include "game/services/AdTables.h"
#include "game/services/DefaultRemoteConfig.h"
#include "game/services/Funnel.h"
#include "game/services/PlayProbability.h"

namespace {

// Returns the first match or null; the vector keeps ownership.
template <class Waterfall>
Waterfall* Named(const std::vector<std::unique_ptr<Waterfall>>& waterfalls, const std::string& name) {
  for (const auto& waterfall : waterfalls)
    if (waterfall->Name == name) return waterfall.get();
  return nullptr;
}

}  // namespace

const std::vector<RemoteConfigData>& AdsController::DefaultProbabilities() {
  // Read again when the tuning changed the text (the remote tuning may arrive at any time).
  static std::string text;
  static std::vector<RemoteConfigData> rows;
  std::string now = DefaultAdvertisementConfig();
  // The empty check covers the first call. The text is stored only after parsing, so if parsing
  // throws, the old rows stay and the next call tries again. Callers hold a reference to the
  // static rows, whose contents change on a reparse.
  if (now != text || rows.empty()) {
    rows = engine::ReadRecordArray<RemoteConfigData>(now, engine::Field("Category", &RemoteConfigData::Category),
                                                     engine::Field("gailv_android", &RemoteConfigData::gailv_android),
                                                     engine::Field("gailv_ios", &RemoteConfigData::gailv_ios));
    text = std::move(now);
  }
  return rows;
}

float AdsController::BannerHeight(int screenHeight) {
  // Takes 15% of the height, keeps it within 50 to 90, then scales by 720/320 = 2.25. A height of
  // 400 gives 60 and then 135; 800 gives 120, cut to 90, and then 202.5.
  const float h = static_cast<float>(screenHeight) * 0.15f;
  const float c = h >= 90.0f ? 90.0f : h < 50.0f ? 50.0f : h;
  return c * 720.0f / 320.0f;
}

// Appends to the waterfall lists without clearing them, so it is meant to be called once.
void AdsController::Init() {
  AdTables* game = AdTables::Instance();
  if (!game->AdsData) {
    engine::Log::Error("ads: no ad placements were loaded; the game runs without ads");
    return;
  }
  // Points into the tables' own data, which must stay in place for as long as placements are
  // looked up.
  CurrendAdsInfo = &game->AdsData->AndroidAppLovinMax;
  for (const AdsInfo& placement : *CurrendAdsInfo) {
    switch (placement.AdsType) {
      case AdsType::banner: {
        auto waterfall = std::make_unique<BannerAdsCenter>();
        waterfall->InitEvent();
        waterfall->InitAdsInfoData(placement);
        BannerAdsCenter_Ins.push_back(std::move(waterfall));
        break;
      }
      case AdsType::interstitial: {
        auto waterfall = std::make_unique<InterstitialAdsCenter>();
        waterfall->Init(placement);
        interstitialAdsCenter_Ins.push_back(std::move(waterfall));
        break;
      }
      case AdsType::rewarded: {
        auto waterfall = std::make_unique<RewardAdsCenter>();
        // The name is captured by copy, so the callback does not depend on the placement record
        // when a reward arrives later.
        waterfall->RewardCallBack = [name = placement.Name] {
          Funnel::AdReward(name);
          AdsCenter::Instance()->RewardCallBack();
        };
        waterfall->Init(placement);
        RewardAdsCenter_Ins.push_back(std::move(waterfall));
        break;
      }
      default:
        // Such a placement gets no waterfall. FindPlacement still finds it, but playing or loading
        // it does nothing.
        engine::Log::Warning("未知广告类型");
    }
  }
}

const AdsInfo* AdsController::FindPlacement(const std::string& name) const {
  if (!CurrendAdsInfo) return nullptr;
  for (const AdsInfo& placement : *CurrendAdsInfo)
    if (placement.Name == name) return &placement;
  return nullptr;
}

void AdsController::Play(const std::string& Name) {
  engine::Log::Info("PlayAds:" + Name);
  const AdsInfo* placement = FindPlacement(Name);
  if (placement && placement->AdsType == AdsType::interstitial) {
    // Pacing applies to interstitials alone and comes before the random draw, so a held-back
    // request leaves the random sequence untouched.
    const std::string held = AdPacing::HoldsBackInterstitial();
    if (!held.empty()) {
      engine::Log::Info("ads: " + Name + " held back (" + held + ")");
      return;
    }
  }
  const ::AdvertisementData* table = AdTables::Instance()->AdvertisementData.get();
  // The loaded table wins over the built-in one. Only a pointer is kept, so the rows stay owned by
  // their source.
  advertisementData = table ? &table->CurrendRemoteComfigJson.remoteConfigDatas : &DefaultProbabilities();
  const float p = PlayProbability(*advertisementData, Name, false);
  // A probability of exactly 1 skips the draw and uses no random number. Otherwise 0.25 gives t =
  // 25: a draw of 24 plays and 25 does not.
  if (p != 1.0f) {
    const int r = engine::Random::Range(0, 100);
    const int t = static_cast<int>(p * 100.0f);
    if (r >= t) return;
  }
  // An unknown name still passes through the draw above, then plays nothing.
  if (placement) FindPlayAds(placement->AdsType, Name);
}

// Skips the pacing check as well as the probability draw, so an interstitial requested this way is
// not held back.
void AdsController::StraightPlay(const std::string& Name) {
  engine::Log::Info("StraightPlayAds:" + Name);
  if (const AdsInfo* placement = FindPlacement(Name)) FindPlayAds(placement->AdsType, Name);
}

void AdsController::FindPlayAds(AdsType adsType, const std::string& Name) {
  switch (adsType) {
    case AdsType::banner:
      // A banner has no separate play step; requesting it is how it gets shown.
      if (BannerAdsCenter* waterfall = Named(BannerAdsCenter_Ins, Name)) waterfall->RequestFunc();
      break;
    case AdsType::interstitial:
      for (const auto& waterfall : interstitialAdsCenter_Ins) {
        engine::Log::Info(waterfall->Name);
        if (waterfall->Name == Name) {
          waterfall->Play();
          // Leaves the loop, not the switch, so the names logged are those up to and including the
          // match.
          break;
        }
      }
      break;
    case AdsType::rewarded:
      if (RewardAdsCenter* waterfall = Named(RewardAdsCenter_Ins, Name)) waterfall->Play();
      break;
  }
}

void AdsController::LoadAds(const std::string& name) {
  engine::Log::Info("LoadAds:" + name);
  if (const AdsInfo* placement = FindPlacement(name)) FindLoadAds(placement->AdsType, name);
}

void AdsController::FindLoadAds(AdsType adsType, const std::string& name) {
  switch (adsType) {
    case AdsType::banner:
      // Nothing to load ahead, because FindPlayAds requests the banner when it is played.
      engine::Log::Info("Banner不需要加载");
      break;
    case AdsType::interstitial:
      if (InterstitialAdsCenter* waterfall = Named(interstitialAdsCenter_Ins, name)) waterfall->RequestFunc();
      break;
    case AdsType::rewarded:
      if (RewardAdsCenter* waterfall = Named(RewardAdsCenter_Ins, name)) waterfall->RequestFunc();
      break;
  }
}

bool AdsController::IsLoaded(const std::string& Name) {
  // Searches the rewarded waterfalls only, so the name of a banner or interstitial placement also
  // ends in the warning and false.
  if (FindPlacement(Name))
    if (RewardAdsCenter* waterfall = Named(RewardAdsCenter_Ins, Name)) return waterfall->IsLoaded();
  engine::Log::Warning("没有该广告：" + Name);
  return false;
}
