#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/settings/Settings.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/LocalAdScreens.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/level/EndSceneItem.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/MainUI.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/adsdk/RecordingAdSdk.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using platform::adsdk::LocalAdNetwork;
using platform::adsdk::LocalNetworkSettings;
using testing_support::EndTheRun;
using testing_support::GameWorld;
using testing_support::Tap;

namespace {

UIBase& Screen(const char* name) { return *GlobalCanvas::Instance()->FindUI<UIBase>(name, UILayer::Middle); }
bool Shown(const char* name) { return Screen(name).Object().ActiveSelf(); }
engine::SceneObject& Widget(const char* screen, const char* path) {
  return Screen(screen).GetTransform().Find(path)->Object();
}
std::string Text(const char* screen, const char* path) {
  return Widget(screen, path).GetComponent<engine::TextLabel>()->Text();
}

// Plays the full-screen ad on screen until it lets the player close it (`watchToTheEnd`: until the
// video has paid), then closes it with its button.
void CloseTheAd(GameWorld& world, bool watchToTheEnd) {
  LocalAdScreens& ads = *LocalAdScreens::Current();
  for (int i = 0; i < 10 * 60; ++i) {
    if (ads.OverlayClose->ActiveInHierarchy() && (!watchToTheEnd || ads.Network().SecondsToReward() <= 0.0f)) break;
    world.Frame();
  }
  ASSERT_TRUE(ads.OverlayClose->ActiveInHierarchy());
  Tap(world, *ads.OverlayClose);
  ASSERT_FALSE(ads.Overlay->ActiveInHierarchy());
}

bool AdOnScreen() { return LocalAdScreens::Current()->Overlay->ActiveInHierarchy(); }

// Booted to the main screen, a run started with the play button.
void StartARun(GameWorld& world) {
  world.Boot();
  world.Simulate(3.7f);
  testing_support::ClickButton(world, Screen("MainUI"), "PlayBut");
  ASSERT_TRUE(SceneManger::Instance()->Player->IsPlay);
}

}  // namespace

// The reward as the run's end hands the tile to the end screen, with the bonus as the store holds
// it after n gold-income purchases (a float sum of 0.05 steps). Without an ad the video button
// changes nothing and the normal button pays the reward.
TEST(EndScreen, PaysFiftyCoinsATilePointRaisedByTheStoredBonus) {
  struct Case {
    int tile;  // 0: none reached
    int purchases;
    int reward;
  };
  const Case cases[] = {{1, 0, 50},  {2, 0, 100},  {5, 0, 250}, {10, 0, 500}, {1, 1, 52}, {2, 1, 104}, {4, 1, 209},
                        {5, 1, 262}, {10, 1, 525}, {1, 4, 60},  {10, 4, 600}, {0, 0, 0},  {0, 4, 0}};
  // An SDK that never becomes ready: no ad ever shows.
  GameWorld world(engine::Settings::InMemory(), std::make_unique<platform::adsdk::RecordingAdSdk>());
  StartARun(world);
  SceneManger* manager = SceneManger::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tile ") + std::to_string(c.tile) + ", " + std::to_string(c.purchases) + " purchases");
    float multiple = 0.0f;
    for (int i = 0; i < c.purchases; ++i) multiple = multiple + 0.05f;
    world.settings->SetFloat("GetCoinMultiple", multiple);
    const int coins = GameTools::Coin;

    EndTheRun(world, c.tile);
    EXPECT_EQ(manager->EndValue(), nullptr);
    ASSERT_TRUE(Shown("EndUI"));
    EXPECT_EQ(Text("EndUI", "But/Label"), std::to_string(c.reward));
    EXPECT_EQ(Text("EndUI", "AdsBut/Label"), std::to_string(3 * c.reward));
    EXPECT_EQ(Widget("EndUI", "AdsBut").ActiveSelf(), c.reward != 0);
    EXPECT_EQ(Widget("EndUI", "Result/Reached").ActiveSelf(), c.tile != 0);
    EXPECT_EQ(Widget("EndUI", "Result/Missed").ActiveSelf(), c.tile == 0);
    if (c.tile) {
      std::string tile = "X";  // as the tiles and the gates write it
      EXPECT_EQ(Text("EndUI", "Result/Reached/Tile/Text"), tile += std::to_string(c.tile));
      testing_support::ClickButton(world, Screen("EndUI"), "AdsBut");  // no ad ready
      EXPECT_TRUE(Shown("EndUI"));
      EXPECT_EQ(GameTools::Coin, coins);
    }

    testing_support::ClickButton(world, Screen("EndUI"), "But");
    EXPECT_FALSE(Shown("EndUI"));
    EXPECT_EQ(GameTools::Coin, coins + c.reward);
    ASSERT_TRUE(Shown("MainUI"));
    EXPECT_EQ(Text("MainUI", "Coin/Text"), std::to_string(GameTools::Coin));
  }
}

// A video closed before its end pays nothing and leaves the screen as it was; one watched to its
// end pays three times the reward and opens the main screen.
TEST(EndScreen, AVideoWatchedToItsEndPaysThreeTimesTheReward) {
  GameWorld world;
  StartARun(world);
  EndTheRun(world, 10);
  world.Frame();
  if (AdOnScreen()) CloseTheAd(world, false);  // the interstitial the screen may have asked for
  world.Simulate(1.2f);                        // the next ads have loaded
  ASSERT_EQ(Text("EndUI", "AdsBut/Label"), "1500");

  Tap(world, Widget("EndUI", "AdsBut"));
  ASSERT_TRUE(AdOnScreen());
  CloseTheAd(world, false);
  EXPECT_EQ(GameTools::Coin, 0);
  EXPECT_TRUE(Shown("EndUI"));
  EXPECT_TRUE(Widget("EndUI", "AdsBut").ActiveSelf());

  world.Simulate(1.2f);
  Tap(world, Widget("EndUI", "AdsBut"));
  ASSERT_TRUE(AdOnScreen());
  CloseTheAd(world, true);
  EXPECT_EQ(GameTools::Coin, 1500);
  EXPECT_FALSE(Shown("EndUI"));
  ASSERT_TRUE(Shown("MainUI"));
  EXPECT_EQ(Text("MainUI", "Coin/Text"), "1500");
}

// A video on the continue screen gives back the count from before the gate and the car drives on
// from where it stopped; a second stall right after waits its own second for the refusal.
TEST(ContinueScreen, AVideoRestoresTheStackAndASecondStallWaitsItsOwnSecond) {
  LocalNetworkSettings quick;
  quick.video_seconds = 0.3f;
  quick.close_after_seconds = 0.1f;
  GameWorld world(engine::Settings::InMemory(), std::make_unique<LocalAdNetwork>(quick, GameWorld::kSeed));
  StartARun(world);
  Player* car = SceneManger::Instance()->Player;
  car->AddBrick(12 - car->BrickSum);
  world.Simulate(0.5f);
  car->AddBrick(-15);  // a gate takes 12 to -3
  ASSERT_TRUE(Shown("ContinueUI"));
  ASSERT_FALSE(car->IsPlay);
  const float stoppedAt = car->GetTransform().Position().z;
  world.Simulate(0.2f);
  EXPECT_FLOAT_EQ(car->GetTransform().Position().z, stoppedAt);

  Tap(world, Widget("ContinueUI", "ContinueBut"));
  ASSERT_TRUE(AdOnScreen());
  CloseTheAd(world, true);  // a video watched to its end pays as it is closed
  EXPECT_FALSE(Shown("ContinueUI"));
  EXPECT_TRUE(car->IsPlay);
  EXPECT_EQ(car->BrickSum, 12);
  int shown = 0;
  for (const auto& column : car->bricks) shown += static_cast<int>(column.size());
  EXPECT_EQ(shown, 12);
  const float z = car->GetTransform().Position().z;
  EXPECT_GT(z, stoppedAt);
  EXPECT_LT(z, stoppedAt + 25.0f);  // on from where it stopped, not from the start

  // Well within a second of the first stall: that screen's refusal is not yet due.
  car->AddBrick(-20);
  ASSERT_TRUE(Shown("ContinueUI"));
  engine::SceneObject& no = Widget("ContinueUI", "NoBut");
  EXPECT_FALSE(no.ActiveSelf());
  world.Simulate(0.9f);
  EXPECT_FALSE(no.ActiveSelf());
  world.Simulate(0.15f);
  EXPECT_TRUE(no.ActiveSelf());
}

// Refusing the continue ends the run without a payout: every gate of the run is back in the pool
// by the time the main screen shows, the level stays and no end screen opens.
TEST(ContinueScreen, TheRefusalRecyclesTheGatesAndReturnsToTheMainScreen) {
  platform::adsdk::LocalNetworkSettings noFill;
  noFill.fill_rate = 0.0f;
  GameWorld world(engine::Settings::InMemory(), std::make_unique<LocalAdNetwork>(noFill, GameWorld::kSeed));
  StartARun(world);
  Player* car = SceneManger::Instance()->Player;
  const std::vector<ItemScript*> gates = SceneManger::Instance()->itemScripts;
  ASSERT_FALSE(gates.empty());
  car->AddBrick(-5);  // a gate empties the stack
  ASSERT_TRUE(Shown("ContinueUI"));
  engine::SceneObject& no = Widget("ContinueUI", "NoBut");
  EXPECT_FALSE(no.ActiveSelf());                                             // the refusal waits a second
  testing_support::ClickButton(world, Screen("ContinueUI"), "ContinueBut");  // no ad ready: nothing happens
  EXPECT_TRUE(Shown("ContinueUI"));
  EXPECT_FALSE(car->IsPlay);
  world.Simulate(1.0f);
  EXPECT_TRUE(no.ActiveSelf());

  testing_support::ClickButton(world, Screen("ContinueUI"), "NoBut");
  EXPECT_FALSE(Shown("ContinueUI"));
  ASSERT_TRUE(Shown("MainUI"));
  EXPECT_TRUE(SceneManger::Instance()->itemScripts.empty());
  for (const ItemScript* gate : gates) EXPECT_FALSE(gate->Object().ActiveSelf());
  EXPECT_EQ(GlobalCanvas::Instance()->Screens.count("EndUI"), 0u);
  EXPECT_EQ(GameTools::Level, 1);
  EXPECT_EQ(GameTools::Coin, 0);
  EXPECT_EQ(car->GetTransform().Position(), SceneManger::Instance()->pointStart);
  EXPECT_EQ(car->BrickSum, 1);  // the starting stack again
}
