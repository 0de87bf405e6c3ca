#include "game/ads/AdsCenter.h"

#include "game/ads/AdsController.h"

void AdsCenter::PlayReward(std::function<void()> callback) {
  RewardEvemt = std::move(callback);
  if (IsLoaded()) AdsController::Instance()->StraightPlay("reward");
}

bool AdsCenter::IsLoaded() { return AdsController::Instance()->IsLoaded("reward"); }

void AdsCenter::RewardCallBack() {
  // A copy: the grant may start another PlayReward, which replaces the stored one.
  if (auto grant = RewardEvemt) grant();
}

void AdsCenter::PlayInterstitial(const std::string& AdsName) { AdsController::Instance()->Play(AdsName); }
