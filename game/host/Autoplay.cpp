#include "game/host/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/render/Screen.h"
#include "engine/settings/Settings.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsCenter.h"
#include "game/ads/LocalAdScreens.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/level/EndSceneItem.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "platform/adsdk/LocalAdNetwork.h"

namespace {

// How long the bot looks at the main screen before it taps play, in seconds.
constexpr float kMenuPause = 0.6f;
// The steering reaches a gate's centre line this close (world units).
constexpr float kAim = 0.25f;
// Pixels of pointer travel in one frame at most, as a quick finger.
constexpr float kMaxSwipe = 2000.0f;
// How long the bot looks at a run's result before it moves on, in seconds.
constexpr float kEndPause = 1.5f;
// The zig-zagging bot's pointer swings this far either side of the middle, in pixels.
constexpr float kZigZagPixels = 100.0f;
// Frames between two taps on an ad's button: the tap lands before the bot looks again.
constexpr int kAdTapFrames = 10;

engine::PointerEvent At(engine::PointerEvent::Kind kind, glm::vec2 p) { return {kind, p}; }

}  // namespace

void Autoplay::Update() {
  report.Watch();
  SceneManger* manager = SceneManger::Instance();
  Player* car = manager->Player;
  if (!car || runsEnded_ >= runsWanted) return;
  ReportProgress();
  if (HandleAds()) return;

  if (!driving_) {
    if (car->IsPlay) {  // the run started
      driving_ = true;
      finishing_ = ended_ = false;
      upgradeTried_ = false;
      continueTried_ = false;
      return;
    }
    TapPlay();
    return;
  }

  if (car->Isend && !finishing_) {
    finishing_ = true;
    LetGo();
  }
  if (finishing_) {
    if (!ended_) {
      if (!FinishOver()) return;
      ended_ = true;
      tapped_ = false;
      endWait_ = 0.0f;
    }
    Collect();
    return;
  }
  if (!car->IsPlay && !car->Isend && !car->IsJump) {
    // Out of bricks: the continue screen offers a rewarded ad. The bot takes
    // it once per stall when one is ready, and gives the run up once the
    // refusal shows.
    UIBase* offer = GlobalCanvas::Instance()->FindUI<UIBase>("ContinueUI", UILayer::Middle);
    if (!offer || !offer->Object().ActiveInHierarchy()) return;
    LetGo();
    engine::Transform* go = offer->GetTransform().Find("ContinueBut");
    if (watchesAds && !continueTried_ && go && AdsCenter::Instance()->IsLoaded()) {
      continueTried_ = true;
      Tap(GlobalCanvas::Instance()->WidgetScreenCenter(go->Object()));
      return;
    }
    engine::Transform* no = offer->GetTransform().Find("NoBut");
    if (no && no->Object().ActiveInHierarchy()) {
      Tap(GlobalCanvas::Instance()->WidgetScreenCenter(no->Object()));
      EndRun();
    }
    return;
  }
  continueTried_ = false;  // the ad paid: the car drives on
  if (car->IsPlay) Steer();
}

void Autoplay::Collect() {
  // Looked up, not opened: a screen that failed to load is not made (and reported) again.
  const auto& screens = GlobalCanvas::Instance()->Screens;
  const auto found = screens.find("EndUI");
  if (found == screens.end()) return;
  UIBase* screen = found->second;
  engine::Transform* collect = screen->GetTransform().Find("But");
  engine::Transform* video = screen->GetTransform().Find("AdsBut");
  if (!screen->Object().ActiveSelf()) {
    // Paid: the screen has closed and the main screen shows the balance.
    if (tapped_) EndRun();
    return;
  }
  endWait_ += engine::Time::DeltaTime();
  if (!tapped_) {
    // The bot looks at the result for a moment before it chooses.
    if (endWait_ < kEndPause || !collect) return;
    // Every other run it watches a video for three times the reward, when one is ready.
    const bool watch = watchesAds && runsEnded_ % 2 == 1 && video && video->Object().ActiveInHierarchy() &&
                       AdsCenter::Instance()->IsLoaded();
    Tap(GlobalCanvas::Instance()->WidgetScreenCenter((watch ? video : collect)->Object()));
    tapped_ = true;
    endWait_ = 0.0f;
    return;
  }
  // The video did not come (or paid nothing): the bot takes the reward as it is.
  if (endWait_ >= kEndPause) {
    Tap(GlobalCanvas::Instance()->WidgetScreenCenter(collect->Object()));
    endWait_ = 0.0f;
  }
}

bool Autoplay::HandleAds() {
  LocalAdScreens* screens = LocalAdScreens::Current();
  if (!screens) return false;
  if (adTapWait_ > 0) --adTapWait_;
  auto tapWhenShown = [this](engine::SceneObject* button) {
    if (adTapWait_ > 0 || !button || !button->ActiveInHierarchy()) return;
    Tap(GlobalCanvas::Instance()->WidgetScreenCenter(*button));
    adTapWait_ = kAdTapFrames;
  };
  if (screens->Overlay && screens->Overlay->ActiveInHierarchy()) {
    // A rewarded video is watched to its end, as a player who wants the reward does.
    if (screens->Network().SecondsToReward() <= 0.0f) tapWhenShown(screens->OverlayClose);
    return true;
  }
  if (screens->Debugger && screens->Debugger->ActiveInHierarchy()) {
    tapWhenShown(screens->DebuggerClose);
    return true;
  }
  return false;
}

void Autoplay::TapPlay() {
  UIBase* menu = GlobalCanvas::Instance()->FindUI<UIBase>("MainUI", UILayer::Middle);
  if (!menu || !menu->Object().ActiveInHierarchy()) {
    menuWait_ = 0.0f;
    return;
  }
  menuWait_ += engine::Time::DeltaTime();
  if (menuWait_ < kMenuPause) return;
  menuWait_ = 0.0f;
  if (BuyUpgrade(menu->GetTransform())) return;
  if (watchesAds && !upgradeTried_ && GameTools::Coin < GameTools::InitialBrickCoin &&
      AdsCenter::Instance()->IsLoaded()) {
    upgradeTried_ = true;
    if (engine::Transform* upgrade = menu->GetTransform().Find("InitialBrick")) {
      Tap(GlobalCanvas::Instance()->WidgetScreenCenter(upgrade->Object()));
      return;
    }
  }
  engine::Transform* play = menu->GetTransform().Find("PlayBut");
  if (play) Tap(GlobalCanvas::Instance()->WidgetScreenCenter(play->Object()));
}

bool Autoplay::BuyUpgrade(engine::Transform& menu) {
  const int coin = GameTools::Coin;
  const int income = GameTools::GoldIncomeCoin;
  const int bricks = GameTools::InitialBrickCoin;
  const char* card = nullptr;
  if (coin >= income && (coin < bricks || income < bricks))
    card = "GoldIncome";
  else if (coin >= bricks)
    card = "InitialBrick";
  engine::Transform* button = card ? menu.Find(card) : nullptr;
  if (!button) return false;
  Tap(GlobalCanvas::Instance()->WidgetScreenCenter(button->Object()));
  return true;
}

void Autoplay::ReportProgress() {
  // Seven stored values a frame would cost more than the rest of a headless frame.
  const engine::Settings& store = engine::Settings::Current();
  if (!progress_.empty() && progressStore_ == &store && progressWrites_ == store.WriteCount()) return;
  progressStore_ = &store;
  progressWrites_ = store.WriteCount();
  char line[300];
  std::snprintf(line, sizeof line,
                "progress: Coin %d, Level %d, GoldIncomeLevel %d, GoldIncomeCoin %d, GetCoinMultiple %.9g, "
                "InitialBrickLevel %d, InitialBrickCoin %d",
                static_cast<int>(GameTools::Coin), static_cast<int>(GameTools::Level),
                static_cast<int>(GameTools::GoldIncomeLevel), static_cast<int>(GameTools::GoldIncomeCoin),
                static_cast<double>(GameTools::GetCoinMultiple), static_cast<int>(GameTools::InitialBrickLevel),
                static_cast<int>(GameTools::InitialBrickCoin));
  if (progress_ == line) return;
  progress_ = line;
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void Autoplay::Tap(glm::vec2 where) {
  engine::Pointer::Queue(At(engine::PointerEvent::Kind::Down, where));
  engine::Pointer::Queue(At(engine::PointerEvent::Kind::Up, where));
}

const ItemScript* Autoplay::BetterGateAhead() const {
  SceneManger* manager = SceneManger::Instance();
  const Player* car = manager->Player;
  const float carZ = car->GetTransform().Position().z;
  const ItemScript* best = nullptr;
  float bestZ = 0.0f;
  int bestCount = 0;
  for (const ItemScript* gate : manager->itemScripts) {
    const float z = gate->GetTransform().Position().z;
    if (z < carZ || !gate->Object().ActiveInHierarchy() || !gate->Armed()) continue;
    // A missing bot ranks the pair's gates the other way round.
    const int result = GateResult(gate->Kind(), car->BrickSum, gate->Value());
    const int count = missingPair_ && std::abs(z - missPairZ_) <= 0.5f ? -result : result;
    if (!best || z < bestZ - 0.5f || (std::abs(z - bestZ) <= 0.5f && count > bestCount)) {
      best = gate;
      bestZ = z;
      bestCount = count;
    }
  }
  return best;
}

void Autoplay::Steer() {
  if (steering == Steering::Never) return;
  if (steering == Steering::ZigZag) {
    const glm::vec2 middle = engine::Screen::Size() * 0.5f;
    if (!held_) {
      pointerX_ = middle.x;
      engine::Pointer::Queue(At(engine::PointerEvent::Kind::Down, {pointerX_, middle.y}));
      held_ = true;
      return;
    }
    // From one side of the middle to the other and back, every frame.
    zig_ = -zig_;
    pointerX_ = middle.x + zig_ * kZigZagPixels;
    engine::Pointer::Queue(At(engine::PointerEvent::Kind::Move, {pointerX_, middle.y}));
    return;
  }
  const ItemScript* gate = BetterGateAhead();
  if (!gate) return;
  if (missShare > 0.0f && std::abs(gate->GetTransform().Position().z - missPairZ_) > 0.5f) {
    // A new pair ahead: miss it or not, once, then rank it again.
    missPairZ_ = gate->GetTransform().Position().z;
    missingPair_ = std::uniform_real_distribution<float>(0.0f, 1.0f)(misses_) < missShare;
    gate = BetterGateAhead();
  }
  engine::Transform* model = SceneManger::Instance()->Player->Model();
  const float dx = gate->GetTransform().Position().x - model->Position().x;
  const float dt = engine::Time::DeltaTime();
  const glm::vec2 screen = engine::Screen::Size() * 0.5f;
  if (!held_) {
    pointerX_ = screen.x;
    engine::Pointer::Queue(At(engine::PointerEvent::Kind::Down, {pointerX_, screen.y}));
    held_ = true;
    return;
  }
  // A move reaches the car a frame or two later (the input step, then the
  // car's update, which may run before or after this one): let it land.
  if (settle_ > 0) {
    --settle_;
    return;
  }
  if (std::abs(dx) < kAim || dt <= 0.0f) return;
  // The car's model moves by the pointer's travel × the car's steering for one pixel.
  pointerX_ += std::clamp(dx / Player::SteerDistance(1.0f), -kMaxSwipe, kMaxSwipe);
  engine::Pointer::Queue(At(engine::PointerEvent::Kind::Move, {pointerX_, screen.y}));
  settle_ = 2;
}

bool Autoplay::FinishOver() const {
  // The run's end hides the counter over the car.
  const Player* car = SceneManger::Instance()->Player;
  return car->BrickText && !car->BrickText->Object().ActiveInHierarchy();
}

void Autoplay::LetGo() {
  if (!held_) return;
  engine::Pointer::Queue(At(engine::PointerEvent::Kind::Up, {pointerX_, engine::Screen::Size().y * 0.5f}));
  held_ = false;
}

void Autoplay::EndRun() {
  LetGo();
  ++runsEnded_;
  driving_ = false;
  finishing_ = false;
}
