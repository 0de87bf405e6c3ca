/*
 * Draws the local ad network's state with the game's own UI. Create clones three hidden views
 * (banner, overlay, debugger) and hooks the close buttons to the network. After that, each Update
 * advances the network by the frame time and copies its state into the views. A click changes the
 * network, not the view, which is hidden when ShowOverlay or ShowDebugger next runs. A view whose
 * template is missing is skipped.
 */
#include "game/ads/LocalAdScreens.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/StringTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsController.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameLanguage.h"
#include "game/services/AdTables.h"
#include "platform/adsdk/LocalAdNetwork.h"

using platform::adsdk::LocalAdNetwork;

namespace {

engine::Handle<LocalAdScreens> gCurrent;

// How often the debugger's text is rebuilt while it is open, in seconds.
constexpr float kDebuggerRefresh = 0.25f;

// Finds a component below a cloned view. A missing node and a missing component are both logged
// with the template's path and give null, so callers test the result before use.
template <class T>
T* At(engine::SceneObject& root, const char* path, const char* asset) {
  engine::Transform* t = root.GetTransform().Find(path);
  T* c = t ? t->Object().GetComponent<T>() : nullptr;
  if (!c)
    engine::Log::Error(std::string("ui: ") + asset + ".json: \"" + path + "\" is missing its " +
                       std::string(engine::TypeName<T>()) + "; fix the template");
  return c;
}

// Starts the clone inactive, so nothing is seen until a Show method turns it on; null when there
// is no template to clone.
engine::SceneObject* Clone(const char* path, engine::Transform& parent) {
  const engine::Template* t = engine::Resources::LoadTemplate(path);
  if (!t) return nullptr;
  engine::SceneObject& clone = t->Instantiate(*engine::Scene::Active(), &parent);
  clone.SetActive(false);
  return &clone;
}

// A loaded ad wins over a load under way. The index counts from 0, so "loading at 1" means the
// second adapter.
std::string WaterfallState(const void* loaded, const void* loading, int index) {
  return loaded ? "loaded" : loading ? "loading at " + std::to_string(index) : "idle";
}

}  // namespace

// Returns null when the Top layer or its parent is missing, so the canvas must be initialised
// before this call.
LocalAdScreens* LocalAdScreens::Create(LocalAdNetwork& network) {
  engine::Transform* top = GlobalCanvas::Instance()->GetUILayer(UILayer::Top);
  engine::Transform* root = top ? top->Parent() : nullptr;
  if (!root) return nullptr;
  // The last child of the UI root: above every layer and the mask, as a phone's ads are.
  engine::SceneObject& holder = engine::Scene::Active()->CreateObject("LocalAdNetwork", root);
  auto& rect = holder.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetSizeDelta({0.0f, 0.0f});
  auto& screens = holder.AddComponent<LocalAdScreens>();
  // Update uses network_ without a null check, so it has to be set as soon as the component is
  // added.
  screens.network_ = &network;
  // The banner first: the overlay and the debugger cover it.
  if ((screens.Banner = Clone("Prefabs/UI/AdBanner", holder.GetTransform()))) {
    screens.bannerBackground_ = screens.Banner->GetComponent<engine::Image>();
    screens.bannerRect_ = screens.Banner->GetComponent<engine::RectTransform>();
  }
  if ((screens.Overlay = Clone("Prefabs/UI/AdOverlay", holder.GetTransform()))) {
    screens.title_ = At<engine::TextLabel>(*screens.Overlay, "Frame/Title", "Prefabs/UI/AdOverlay");
    screens.countdown_ = At<engine::TextLabel>(*screens.Overlay, "Frame/Countdown", "Prefabs/UI/AdOverlay");
    screens.progress_ = At<engine::Slider>(*screens.Overlay, "Frame/Progress", "Prefabs/UI/AdOverlay");
    // The ad's picture is the game's title, in the game's language.
    if (auto* art = At<engine::Image>(*screens.Overlay, "Frame/Art", "Prefabs/UI/AdOverlay"))
      art->SetSprite("Sprite/Title" + GameLanguage::Instance()->LanguageImageID);
    if (auto* close = At<engine::Button>(*screens.Overlay, "Close", "Prefabs/UI/AdOverlay")) {
      screens.OverlayClose = &close->Object();
      // The handler keeps a reference, so the network must outlive this button.
      close->AddClickHandler([&network] { network.CloseAd(); });
    }
  }
  if ((screens.Debugger = Clone("Prefabs/UI/AdDebugger", holder.GetTransform()))) {
    screens.debuggerLines_ = At<engine::TextLabel>(*screens.Debugger, "Lines", "Prefabs/UI/AdDebugger");
    if (auto* close = At<engine::Button>(*screens.Debugger, "Close", "Prefabs/UI/AdDebugger")) {
      screens.DebuggerClose = &close->Object();
      close->AddClickHandler([&network] { network.HideDebugger(); });
    }
  }
  gCurrent = &screens;
  return &screens;
}

LocalAdScreens* LocalAdScreens::Current() { return gCurrent.Get(); }

void LocalAdScreens::Update() {
  // The clock goes first, so the three views show the state of this same frame.
  network_->Advance(engine::Time::DeltaTime());
  ShowBanner();
  ShowOverlay();
  ShowDebugger();
}

void LocalAdScreens::ShowOverlay() {
  if (!Overlay) return;
  const auto& shown = network_->Showing();
  if (Overlay->ActiveSelf() != shown.has_value()) {
    Overlay->SetActive(shown.has_value());
    // -1 can't equal a countdown value, which is never below 0, so the comparison further down
    // fails and the texts are written for the new ad.
    shownSeconds_ = -1;
  }
  if (!shown) return;
  const auto& settings = network_->Settings();
  const bool rewarded = shown->format == LocalAdNetwork::Format::Rewarded;
  if (OverlayClose) OverlayClose->SetActive(network_->CloseButtonShown());
  // Rewarded: the video runs to its reward; an interstitial: to its close button.
  const float length = rewarded ? settings.video_seconds : settings.close_after_seconds;
  const float left = std::max(0.0f, length - shown->seconds);
  // A zero length would divide by zero, so the bar is simply full; min holds it at 1 while the ad
  // stays up longer.
  if (progress_) progress_->SetValue(length > 0.0f ? std::min(1.0f, shown->seconds / length) : 1.0f);
  // Rounded up, so 0 appears only when the time has run out: with a length of 5 and 1.2 seconds
  // shown, left is 3.8, the bar stands at 0.24 and the countdown says 4.
  const int seconds = static_cast<int>(std::ceil(left));
  // The bar above moves every frame; the texts change only when the whole second does.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  using engine::StringTable;
  if (title_) title_->SetText(StringTable::Get(rewarded ? "ad.rewarded" : "ad.interstitial"));
  if (!countdown_) return;
  if (seconds > 0)
    countdown_->SetText(StringTable::Format(rewarded ? "ad.reward_in" : "ad.close_in", {std::to_string(seconds)}));
  else
    countdown_->SetText(rewarded ? StringTable::Get(settings.reward_on_completion ? "ad.reward_earned" : "ad.no_reward")
                                 : "");
}

void LocalAdScreens::ShowBanner() {
  if (!Banner) return;
  const LocalAdNetwork::Banner* up = nullptr;
  // One view serves all banners: if several are shown, the last one in the container's order is
  // drawn.
  for (const auto& [id, banner] : network_->Banners())
    if (banner.shown) up = &banner;
  if (Banner->ActiveSelf() != (up != nullptr)) Banner->SetActive(up != nullptr);
  if (!up) return;
  if (bannerBackground_) {
    const auto& c = up->background;
    bannerBackground_->SetColor({c.r, c.g, c.b, c.a});
  }
  // The banner takes the place the placeholder was sized for.
  const float height = AdsController::BannerHeight(engine::Screen::Height());
  if (bannerRect_ && bannerRect_->Size().y != height) bannerRect_->SetHeight(height);
}

void LocalAdScreens::ShowDebugger() {
  if (!Debugger) return;
  const bool open = network_->DebuggerShown();
  if (Debugger->ActiveSelf() != open) {
    Debugger->SetActive(open);
    // Zero makes the check below pass at once, so an opened debugger has text in its first frame
    // instead of after kDebuggerRefresh.
    debuggerRefresh_ = 0.0f;
  }
  if (!open || !debuggerLines_) return;
  debuggerRefresh_ -= engine::Time::DeltaTime();
  if (debuggerRefresh_ > 0.0f) return;
  debuggerRefresh_ = kDebuggerRefresh;
  debuggerLines_->SetText(DebuggerText());
}

std::string LocalAdScreens::DebuggerText() const {
  std::string text = network_->Initialized() ? "SDK ready\n\nPlacements\n" : "SDK starting\n\nPlacements\n";
  const AdsController* ads = AdsController::Instance();
  auto placementLine = [&](const std::string& name, const char* kind, const std::string& state) {
    text += "  " + name + " (" + kind + "): " + state + "\n";
  };
  for (const auto& w : ads->RewardAdsCenter_Ins)
    placementLine(w->Name, "rewarded",
                  WaterfallState(w->LoadCompleteRewardObjcte, w->CurrendLoadRewardObjcte, w->FindIndex));
  for (const auto& w : ads->interstitialAdsCenter_Ins)
    placementLine(w->Name, "interstitial",
                  WaterfallState(w->LoadCompleteInterstitialObjcte, w->CurrendLoadInterstitialdObjcte, w->FindIndex));
  for (const auto& w : ads->BannerAdsCenter_Ins)
    placementLine(w->Name, "banner", w->CurrendLoadBannerObjcte || w->IsLoaded ? "up" : "idle");
  if (const auto& data = AdTables::Instance()->AdsData) {
    text += "\nUnits\n";
    for (const AdsInfo& placement : data->AndroidAppLovinMax)
      for (const AdsIDJson& unit : placement.AdsIDJsons) {
        // A unit of a source other than "max" starts as "no SDK". A "max" unit found in Units
        // shows its load state; failing that, an id among the banners says shown or created, and a
        // "max" unit in neither gets no state.
        std::string state = unit.ad_source == "max" ? "" : "  no SDK";
        if (auto it = network_->Units().find(unit.ad_id); unit.ad_source == "max" && it != network_->Units().end())
          state = std::string("  ") + LocalAdNetwork::StateName(it->second.state);
        else if (auto b = network_->Banners().find(unit.ad_id); b != network_->Banners().end())
          state = b->second.shown ? "  shown" : "  created";
        text += "  " + placement.Name + "  " + std::to_string(unit.ad_order) + "  " + unit.ad_source + "  " +
                unit.ad_id + state + "\n";
      }
  }
  text += "\nLast events\n";
  for (const std::string& event : network_->LastEvents()) text += "  " + event + "\n";
  return text;
}
