#include "game/ui/RunHUD.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/StringTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTools.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/FloatingNumbers.h"
#include "game/ui/PopIn.h"
#include "game/ui/ScreenDeparture.h"
#include "game/ui/WidgetMaking.h"

namespace {

// Pixels a finger moves sideways before the hint takes it for a drag.
constexpr float kDragPixels = 12.0f;
constexpr float kHandSway = 110.0f;  // canvas units either side
constexpr float kHandPeriod = 1.6f;

}  // namespace

RunHUD* RunHUD::Current() {
  auto& screens = GlobalCanvas::Instance()->Screens;
  const auto it = screens.find(kName);
  auto* hud = it == screens.end() ? nullptr : dynamic_cast<RunHUD*>(it->second);
  return hud && hud->Object().ActiveSelf() ? hud : nullptr;
}

void RunHUD::Init() {
  UIBase::Init();
  engine::Transform& root = GetTransform();
  const std::string file = TemplateFile();
  // Every piece is a look: without one the run plays on.
  LevelText = AssetCheck::Find<engine::TextLabel>(root, "Top/Level/Text", file, true);
  Bar = AssetCheck::Find<engine::Slider>(root, "Top/Bar", file, true);
  PauseBut = AssetCheck::Find<engine::Button>(root, "PauseBut", file, true);
  if (PauseBut) PauseBut->AddClickHandler([this] { pauseRequested_ = true; });
  if (engine::Transform* hint = AssetCheck::FindObject(root, "Hint", file, true)) Hint = &hint->Object();
  Hand = Hint ? AssetCheck::Find<engine::RectTransform>(Hint->GetTransform(), "Hand", file, true) : nullptr;
  engine::SceneObject& departing = MakeOverlay(root, "Departing");
  departure_ = &departing.AddComponent<ScreenDeparture>();
  departure_->Init(*departing.GetComponent<engine::CanvasGroup>());
  if (auto* style = AssetCheck::Find<engine::TextLabel>(root, "Floats/Float", file, true)) {
    floats_ = &Object().AddComponent<FloatingNumbers>();
    floats_->Init(*style);
  }
  // Only while the HUD is up: a gate passed behind another screen floats nothing. Screens live
  // as long as the scene, as the manager does.
  SceneManger::Instance()->GatePassed = [this](ItemEnum kind, int value, glm::vec4 colour) {
    if (Object().ActiveSelf()) ShowGateChange(kind, value, colour);
  };
}

void RunHUD::Open() {
  Object().SetActive(true);
  SetText(LevelText, engine::StringTable::Format("end.level", {std::to_string(static_cast<int>(GameTools::Level))}));
  shownProgress_ = -1.0f;
  pauseRequested_ = false;
  // A player who has not finished a level yet is on their first run.
  if (Hint) {
    Hint->SetActive(GameTools::Level == 1);
    hintTime_ = 0.0f;
  }
  if (engine::Transform* top = GetTransform().Find("Top")) PopIn(top->Object(), 0.4f, 0.15f, 0.3f);
  if (PauseBut) PopIn(PauseBut->Object(), 0.4f, 0.25f, 0.3f);
  UIBase::Open();
}

void RunHUD::Close() {
  if (floats_) floats_->HideAll();
  Object().SetActive(false);
  UIBase::Close();
}

bool RunHUD::TakePauseRequest() {
  const bool requested = pauseRequested_;
  pauseRequested_ = false;
  return requested;
}

bool RunHUD::HintShown() const { return Hint && Hint->ActiveSelf(); }

void RunHUD::HideHint() {
  if (Hint) Hint->SetActive(false);
}

void RunHUD::ShowGateChange(ItemEnum kind, int value, glm::vec4 colour) {
  const Player* car = SceneManger::Instance()->Player;
  if (!floats_ || !car || !car->BrickText) return;
  // From the count over the stack, so the change reads as what happened to it.
  const glm::vec3 pill = car->BrickText->GetTransform().Position();
  const glm::vec3 at = GlobalCanvas::Instance()->CalWorldPositionToLocalRect(pill);
  floats_->Show(kind, value, colour, glm::vec2(at) + glm::vec2(0.0f, 40.0f));
  AudioManager::Instance()->Cue("Number");
}

void RunHUD::Update() {
  SceneManger* manager = SceneManger::Instance();
  if (const Player* car = manager->Player; car && Bar) {
    const float span = manager->pointEnd.z - manager->pointStart.z;
    float progress = span > 0.0f ? (car->GetTransform().Position().z - manager->pointStart.z) / span : 0.0f;
    progress = std::clamp(progress, 0.0f, 1.0f);
    // Moved on by about a pixel at least, so the bar is not laid out again every frame for nothing.
    if (std::abs(progress - shownProgress_) >= 0.002f) {
      shownProgress_ = progress;
      Bar->SetValue(progress);
    }
  }
  if (HintShown()) {
    if (engine::Pointer::Pressed()) pressedAt_ = engine::Pointer::Position();
    if (engine::Pointer::Held() && std::abs(engine::Pointer::Position().x - pressedAt_.x) >= kDragPixels)
      return HideHint();
    hintTime_ += engine::Time::DeltaTime();
    if (Hand) {
      const float sway = std::sin(6.2831853f * hintTime_ / kHandPeriod);
      Hand->SetAnchoredPosition({kHandSway * sway, Hand->AnchoredPosition().y});
    }
  }
}
