#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/ads/Multicast.h"

/// A banner ad network adapter of a waterfall.
class BannerAdsObjcte {
 public:
  virtual ~BannerAdsObjcte() = default;

  std::string Name;
  std::string ID;
  int Order = 0;
  Multicast<bool> FillEvent;
  Multicast<> RestartRequestEvent;

  virtual void Init(const std::string& name, const std::string& id, int order, std::function<void(bool)> fillEvent,
                    std::function<void()> restartRequesEvent);
  /// Requests a banner (the SDK adapter also shows it at once).
  virtual void RequestBanner() {}
  virtual void Play() {}
  virtual void CloseBanner() {}
  virtual void IsFill(bool isFill);
};

/// The adapter for `ad_source`, or null for a network the game does not know.
std::unique_ptr<BannerAdsObjcte> MakeBannerAdapter(std::string_view adSource);

/// Puts up the SDK's banner at the bottom centre and hides the placeholder.
/// It reports no fill result: its banner stays up for the rest of the run.
class AppLovinMaxBannerObjcte : public BannerAdsObjcte {
 public:
  void RequestBanner() override;
};

/// The networks below have no SDK in this game: they never fill.
class AdmobBannerObjcte : public BannerAdsObjcte {
 public:
  void RequestBanner() override { IsFill(false); }
};
class CSJBannerObject : public BannerAdsObjcte {
 public:
  void RequestBanner() override { IsFill(false); }
};
class FacebookBannerObjcte : public BannerAdsObjcte {
 public:
  void RequestBanner() override { IsFill(false); }
};
