/*
 * Runs the launch screen and the start of the ad SDK. Init starts the SDK and finds the slider;
 * Open fills the slider, and its completion calls Close. Close darkens the screen with the global
 * mask, swaps this screen for "MainUI" behind it, clears the mask and asks for the opening ad. The
 * SDK reports ready through its own event, independently of the slider.
 */
#include "game/ui/BootScreenUI.h"

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/settings/Settings.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdsController.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "platform/adsdk/MediationSdk.h"
#include "platform/adsdk/SdkKey.h"

namespace {

constexpr float kFillSeconds = 3.0f;
constexpr float kFadeSeconds = 0.3f;

// `then` runs when the fade completes, or at once, before this returns, when there is no mask. The
// hand-over in Close therefore happens either way.
void FadeMask(float to, std::function<void()> then) {
  engine::CanvasGroup* mask = GlobalCanvas::Instance()->MaskCanvasGroup;
  if (!mask) {
    if (then) then();
    return;
  }
  auto tween = engine::FadeTo(*mask, to, kFadeSeconds);
  if (then) tween.OnComplete(std::move(then));
}

// The SDK's ready event: the banner goes up and the full-screen placements preload.
void OnSdkInitialized(const platform::adsdk::SdkConfiguration&) {
  if (engine::IsDevelopmentBuild()) platform::adsdk::MediationSdk::Current().ShowMediationDebugger();
  AdsController* ads = AdsController::Instance();
  ads->Play("banner");
  ads->LoadAds("interstitial");
  ads->LoadAds("reward");
}

}  // namespace

void BootScreenUI::Init() {
  UIBase::Init();
  platform::adsdk::MediationSdk& sdk = platform::adsdk::MediationSdk::Current();
  // Subscribed before InitializeSdk, so the ready event cannot come before its handler is in
  // place.
  sdk.SdkInitialized.Add(&OnSdkInitialized);
  sdk.SetSdkKey(platform::adsdk::ConfiguredSdkKey());
  sdk.InitializeSdk();
  _slider = AssetCheck::Find<engine::Slider>(GetTransform(), "Slider", TemplateFile());
  ShowLocalised("Title", "Sprite/Title");
}

void BootScreenUI::Open() {
  Object().SetActive(true);
  // Without a slider there is no tween whose end would call Close, so the hand-over starts here
  // and the launch does not stall.
  if (!_slider) {
    Close();
    return;
  }
  engine::TweenValueTo(*_slider, 1.0f, kFillSeconds).OnComplete([this] { Close(); });
}

void BootScreenUI::Close() {
  SetTriggerVisible(false);
  // The swap waits for the mask to be fully up, which hides the change of screens. The opening ad
  // is requested as the mask starts to clear, not after.
  FadeMask(1.0f, [this] {
    Object().SetActive(false);
    GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
    FadeMask(0.0f, nullptr);
    PlayOpenAds();
  });
}

void BootScreenUI::Dismiss() {
  // The fill's completion would call Close and open the main screen, so the tween is stopped
  // before hiding.
  if (_slider) engine::TweenRunner::Of(GetScene()).Kill(*_slider);
  Object().SetActive(false);
}

// The stored flag is 0 on the first launch, which only sets it to 1; later launches find it set
// and ask for the interstitial.
void BootScreenUI::PlayOpenAds() {
  engine::Settings& store = engine::Settings::Current();
  if (store.GetInt("IsOnceOpenGame", 0) != 0) {
    AdsController::Instance()->Play("interstitial");
    return;
  }
  store.SetInt("IsOnceOpenGame", 1);
}
