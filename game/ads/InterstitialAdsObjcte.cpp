/*
 * Connects interstitial adapters to their centre and lets one of them load and show through the
 * mediation SDK. Load results travel from the SDK event through IsFill to the centre, and the
 * restart event takes the same road through RestartRequestEvent.
 */
#include "game/ads/InterstitialAdsObjcte.h"

#include "engine/core/Log.h"
#include "platform/adsdk/MediationSdk.h"

using platform::adsdk::MediationSdk;

void InterstitialAdsObjcte::Init(const std::string& id, int order, std::function<void(bool)> fillEvent,
                                 std::function<void()> restartRequesEvent) {
  ID = id;
  Order = order;
  FillEvent.Add(std::move(fillEvent));
  RestartRequestEvent.Add(std::move(restartRequesEvent));
}

void InterstitialAdsObjcte::IsFill(bool isFill) {
  if (!FillEvent.Empty()) FillEvent.Invoke(isFill);
}

std::unique_ptr<InterstitialAdsObjcte> MakeInterstitialAdapter(std::string_view adSource) {
  if (adSource == "max") return std::make_unique<AppLovinMaxInterstitialObject>();
  if (adSource == "admob") return std::make_unique<AdmobInterstitialObjcte>();
  if (adSource == "csj") return std::make_unique<CSJFullScreenVideoObject>();
  if (adSource == "audiencenetwork") return std::make_unique<FacebookInterstitialObject>();
  return nullptr;
}

void AppLovinMaxInterstitialObject::RequestInterstitial() {
  auto& events = MediationSdk::Current().Interstitial;
  // Requests repeat over the adapter's life, but it listens once; a second subscription would
  // deliver each SDK event twice.
  if (!subscription_.Active())
    subscription_.ListenToFullscreenAd(
        events, [this](bool isFill) { IsFill(isFill); }, [this] { RestartRequestEvent.Invoke(); });
  MediationSdk::Current().LoadInterstitial(ID);
}

void AppLovinMaxInterstitialObject::Play() {
  MediationSdk& sdk = MediationSdk::Current();
  // Readiness is asked again at show time; if the SDK says no, nothing is shown and no callback is
  // raised here.
  if (sdk.IsInterstitialReady(ID)) sdk.ShowInterstitial(ID);
}
