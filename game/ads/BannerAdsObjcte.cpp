/*
 * Connects banner adapters to their centre and drives the one adapter that uses the mediation SDK.
 * Init adds the centre's callbacks to the adapter's lists, and IsFill sends a request's result
 * back through them.
 */
#include "game/ads/BannerAdsObjcte.h"

#include "engine/core/SceneObject.h"
#include "game/ads/AdsController.h"
#include "platform/adsdk/MediationSdk.h"

using platform::adsdk::MediationSdk;

void BannerAdsObjcte::Init(const std::string& name, const std::string& id, int order,
                           std::function<void(bool)> fillEvent, std::function<void()> restartRequesEvent) {
  Name = name;
  ID = id;
  Order = order;
  FillEvent.Add(std::move(fillEvent));
  RestartRequestEvent.Add(std::move(restartRequesEvent));
}

void BannerAdsObjcte::IsFill(bool isFill) {
  if (!FillEvent.Empty()) FillEvent.Invoke(isFill);
}

// Names must match exactly, case included: "max" gives the SDK adapter, "Max" gives null.
std::unique_ptr<BannerAdsObjcte> MakeBannerAdapter(std::string_view adSource) {
  if (adSource == "max") return std::make_unique<AppLovinMaxBannerObjcte>();
  if (adSource == "admob") return std::make_unique<AdmobBannerObjcte>();
  if (adSource == "csj") return std::make_unique<CSJBannerObject>();
  if (adSource == "audiencenetwork") return std::make_unique<FacebookBannerObjcte>();
  return nullptr;
}

void AppLovinMaxBannerObjcte::RequestBanner() {
  MediationSdk& sdk = MediationSdk::Current();
  // Creation comes first, since the later calls address the banner by the ID registered here.
  sdk.CreateBanner(ID, platform::adsdk::BannerPosition::BottomCenter);
  sdk.SetBannerExtraParameter(ID, "adaptive_banner", "true");
  sdk.SetBannerBackgroundColor(ID, platform::adsdk::Color{0.0f, 0.0f, 0.0f, 1.0f});
  sdk.ShowBanner(ID);
  // The placeholder goes as soon as the show call returns, without waiting for a load result.
  if (engine::SceneObject* placeholder = AdsController::Instance()->BannerImage.Get()) placeholder->SetActive(false);
}
