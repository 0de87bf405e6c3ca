#include "game/host/RunReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/level/EndSceneItem.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

namespace {

// The finish zone's tiles lie this far apart beyond the finish point.
constexpr float kTileSpacing = 232.0f;
// Below this height a jumping car is in the water.
constexpr float kUnderwater = -5.5f;

bool Shown(const char* screen) {
  const auto& screens = GlobalCanvas::Instance()->Screens;
  const auto found = screens.find(screen);
  return found != screens.end() && found->second->Object().ActiveInHierarchy();
}

}  // namespace

void RunReport::Watch() {
  SceneManger* manager = SceneManger::Instance();
  Player* car = manager->Player;
  if (!car) return;
  if (!driving_) {
    if (car->IsPlay) Begin();
    return;
  }
  if (car->IsPlay) {
    if (stalled_) {  // an ad paid for a continue: the car drives on
      stalled_ = false;
      ++continues_;
    }
    bricksAtFinish_ = car->BrickSum;
    gatesLeft_ = static_cast<int>(manager->itemScripts.size());
  }
  if (car->Isend) finishing_ = true;
  if (finishing_) {
    if (!ended_) {
      if (!WatchFinish()) return;
      ended_ = true;
      NoteFinishEnding();
    }
    WatchEndScreen();
    return;
  }
  if (car->IsPlay || car->IsJump) return;
  // Out of bricks on the track: the continue screen is up until the player takes
  // the continue (the car drives again) or gives the run up (the screen goes).
  if (Shown("ContinueUI")) {
    stalled_ = true;
    gatesLeft_ = static_cast<int>(manager->itemScripts.size());
  } else if (stalled_) {
    EndRun("stalled", "");
  }
}

void RunReport::Begin() {
  SceneManger* manager = SceneManger::Instance();
  driving_ = true;
  stalled_ = finishing_ = jumped_ = sank_ = ended_ = endShown_ = false;
  tileAtJump_ = 0;
  continues_ = 0;
  bricksAtStart_ = manager->Player->BrickSum;
  gatesAtStart_ = static_cast<int>(manager->itemScripts.size());
}

bool RunReport::WatchFinish() {
  SceneManger* manager = SceneManger::Instance();
  const Player* car = manager->Player;
  if (car->IsJump) {
    if (!jumped_) {
      jumped_ = true;
      tileAtJump_ = manager->EndValue() ? manager->EndValue()->Value : 0;
    }
    if (car->GetTransform().Position().y < kUnderwater) sank_ = true;
  }
  // The run's end hides the counter over the car.
  return car->BrickText && !car->BrickText->Object().ActiveInHierarchy();
}

void RunReport::NoteFinishEnding() {
  // The run's end sets the car down on the tile reached, or back at the start.
  SceneManger* manager = SceneManger::Instance();
  const float past = manager->Player->GetTransform().Position().z - manager->pointEnd.z;
  const int tile = past > kTileSpacing / 2 ? static_cast<int>(std::lround(past / kTileSpacing)) : 0;
  // Written into the report's own room: the frame the run ends in allocates nothing.
  if (tile == 10 && !sank_)
    std::snprintf(ending_, sizeof ending_, "cast at tile %d", tile);
  else if (sank_ && tile)
    std::snprintf(ending_, sizeof ending_, "fell in after tile %d", tile);
  else if (sank_)
    std::snprintf(ending_, sizeof ending_, "fell in short of the tiles");
  else if (jumped_ && tile > tileAtJump_)
    std::snprintf(ending_, sizeof ending_, "landed on tile %d", tile);
  else
    std::snprintf(ending_, sizeof ending_, "landed by tile %d", tile);
}

void RunReport::WatchEndScreen() {
  // Looked up, not opened: a screen that failed to load is not made (and reported) again.
  const auto& screens = GlobalCanvas::Instance()->Screens;
  const auto found = screens.find("EndUI");
  if (found == screens.end()) return;
  UIBase* screen = found->second;
  if (screen->Object().ActiveSelf()) {
    // The reward and the balance stand from the screen's opening until it pays and closes.
    endShown_ = true;
    coinsAtEnd_ = GameTools::Coin;
    engine::Transform* collect = screen->GetTransform().Find("But");
    const auto* label =
        collect && collect->Child(0) ? collect->Child(0)->Object().GetComponent<engine::TextLabel>() : nullptr;
    reward_ = label ? std::atoi(label->Text().c_str()) : 0;
    return;
  }
  if (!endShown_) return;  // not open yet
  // Paid: the screen has closed and the main screen shows the balance.
  const int paid = GameTools::Coin - coinsAtEnd_;
  std::string payout = "collected " + std::to_string(paid);
  if (paid != 0 && paid == 3 * reward_) payout += " (x3 after a video)";
  EndRun(ending_, payout);
}

void RunReport::EndRun(const char* how, const std::string& payout) {
  const bool finished = finishing_;
  const std::string continued = continues_ == 0   ? ""
                                : continues_ == 1 ? " after 1 continue"
                                                  : " after " + std::to_string(continues_) + " continues";
  char line[280];
  std::snprintf(
      line, sizeof line, "run %zu: %s%s, gates taken %d of %d pairs, bricks %d -> %d%s, level %d, %s%scoins %d",
      lines_.size() + 1, how, continued.c_str(), gatesAtStart_ - gatesLeft_, gatesAtStart_ / 2, bricksAtStart_,
      finished ? bricksAtFinish_ : 0, finished ? " at the finish" : "", static_cast<int>(GameTools::Level),
      payout.c_str(), payout.empty() ? "" : ", ", static_cast<int>(GameTools::Coin));
  lines_.emplace_back(line);
  std::printf("%s\n", line);
  std::fflush(stdout);
  driving_ = false;
  finishing_ = false;
}
