#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/ads/Multicast.h"
#include "game/ads/SdkSubscription.h"

/// An interstitial ad network adapter of a waterfall.
class InterstitialAdsObjcte {
 public:
  virtual ~InterstitialAdsObjcte() = default;

  std::string ID;
  int Order = 0;
  Multicast<bool> FillEvent;
  Multicast<> RestartRequestEvent;

  virtual void Init(const std::string& id, int order, std::function<void(bool)> fillEvent,
                    std::function<void()> restartRequesEvent);
  /// Starts loading an ad; the end of the load is reported through IsFill.
  virtual void RequestInterstitial() {}
  virtual void Play() {}
  virtual void IsFill(bool isFill);
};

/// The adapter for `ad_source`, or null for a network the game does not know.
std::unique_ptr<InterstitialAdsObjcte> MakeInterstitialAdapter(std::string_view adSource);

/// Loads and shows through the ad-mediation SDK.
class AppLovinMaxInterstitialObject : public InterstitialAdsObjcte {
 public:
  void RequestInterstitial() override;
  void Play() override;

 private:
  SdkSubscription subscription_;
};

/// The networks below have no SDK in this game: they never fill.
class AdmobInterstitialObjcte : public InterstitialAdsObjcte {
 public:
  void RequestInterstitial() override { IsFill(false); }
};
class CSJFullScreenVideoObject : public InterstitialAdsObjcte {
 public:
  void RequestInterstitial() override { IsFill(false); }
};
class FacebookInterstitialObject : public InterstitialAdsObjcte {
 public:
  void RequestInterstitial() override { IsFill(false); }
};
