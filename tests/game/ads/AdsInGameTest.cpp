#include <memory>

#include <gtest/gtest.h>

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "game/ads/AdsController.h"
#include "game/ads/LocalAdScreens.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/MainUI.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/adsdk/RecordingAdSdk.h"
#include "platform/adsdk/SdkKey.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using engine::LogLevel;
using platform::adsdk::LocalAdNetwork;
using platform::adsdk::LocalNetworkSettings;
using testing_support::GameWorld;
using testing_support::Tap;

namespace {

MainUI& Main() { return *GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle); }

std::unique_ptr<LocalAdNetwork> Network(LocalNetworkSettings settings) {
  return std::make_unique<LocalAdNetwork>(std::move(settings), 5);
}

// The upgrade cards of the main screen, each with what one grant of it changes.
struct Upgrade {
  const char* button;
  // A function and not a stored number, so that one row can be read both before and after the
  // grant.
  int (*level)();
  int bricksAfterOne;  // on the car standing at the start
};
// The car starts with one brick. A grant of InitialBrick makes that 2 at once, while GoldIncome
// leaves the stack at 1.
const Upgrade kUpgrades[] = {
    {"InitialBrick", [] { return static_cast<int>(GameTools::InitialBrickLevel); }, 2},
    {"GoldIncome", [] { return static_cast<int>(GameTools::GoldIncomeLevel); }, 1},
};

// Drives a run until the first gate empties the stack: the continue screen is open.
UIBase& Stall(GameWorld& world) {
  testing_support::ClickButton(world, Main(), "PlayBut");
  Player* car = SceneManger::Instance()->Player;
  world.Simulate(0.5f);
  // With one brick on the car this adds -4, three more than the stack can pay.
  car->AddBrick(-car->BrickSum - 3);  // a gate took the count below zero
  UIBase* offer = GlobalCanvas::Instance()->FindUI<UIBase>("ContinueUI", UILayer::Middle);
  EXPECT_TRUE(offer && offer->Object().ActiveSelf());
  return *offer;
}

}  // namespace

TEST(AdsInGame, AnUpgradeTheCoinsDoNotBuyIsPaidByAVideoWatchedToItsEnd) {
  for (const Upgrade& upgrade : kUpgrades) {
    SCOPED_TRACE(upgrade.button);
    // A fresh world for each card, so that both start from level 1 with no coins and the first
    // grant cannot affect the second card.
    GameWorld world;
    world.Boot();
    world.Simulate(3.7f);  // the SDK is ready, the banner is up, both ads are loaded
    LocalAdScreens* screens = LocalAdScreens::Current();
    ASSERT_NE(screens, nullptr);
    EXPECT_TRUE(screens->Banner->ActiveSelf());
    EXPECT_FALSE(AdsController::Instance()->BannerImage->ActiveSelf());
    // With no coins the card cannot be bought, which is what sends the click to the ad.
    ASSERT_EQ(GameTools::Coin, 0);

    testing_support::ClickButton(world, Main(), upgrade.button);
    ASSERT_TRUE(screens->Overlay->ActiveInHierarchy());
    EXPECT_FALSE(screens->OverlayClose->ActiveInHierarchy());
    testing_support::ClickButton(world, Main(), "PlayBut");  // the ad covers the screen
    EXPECT_FALSE(SceneManger::Instance()->Player->IsPlay);

    // Long enough to earn the reward. The close button alone does not prove that: further down it
    // is already there after 3.1 seconds, when nothing has been earned.
    world.Simulate(5.2f);
    ASSERT_TRUE(screens->OverlayClose->ActiveInHierarchy());
    EXPECT_EQ(upgrade.level(), 1);  // watched, but the player is not back yet
    // The tap on the close button is what brings the grant: the level is still 1 before it and 2
    // right after it.
    Tap(world, *screens->OverlayClose);
    EXPECT_FALSE(screens->Overlay->ActiveInHierarchy());
    EXPECT_EQ(upgrade.level(), 2);
    EXPECT_EQ(GameTools::Coin, 0);
    EXPECT_EQ(SceneManger::Instance()->Player->BrickSum, upgrade.bricksAfterOne);

    // The next ad, closed as soon as it lets the player: nothing is paid.
    world.Simulate(1.2f);  // the next ad has loaded
    testing_support::ClickButton(world, Main(), upgrade.button);
    ASSERT_TRUE(screens->Overlay->ActiveInHierarchy());
    world.Simulate(3.1f);
    ASSERT_TRUE(screens->OverlayClose->ActiveInHierarchy());
    Tap(world, *screens->OverlayClose);
    // Time for a late grant to show up. The level has to stay at the 2 left by the first ad.
    world.Simulate(3.0f);
    EXPECT_FALSE(screens->Overlay->ActiveInHierarchy());
    EXPECT_EQ(upgrade.level(), 2);
  }
}

TEST(AdsInGame, AContinueIsPaidByAVideoWatchedToItsEndAndTheCarDrivesOnWithItsBricks) {
  GameWorld world;
  world.Boot();
  world.Simulate(3.7f);
  LocalAdScreens* screens = LocalAdScreens::Current();
  Player* car = SceneManger::Instance()->Player;
  UIBase& offer = Stall(world);
  // Taken after the stall, so the later comparisons measure movement since the car ran out of
  // bricks.
  const float stoppedAt = car->GetTransform().Position().z;

  // Closed early: no continue, the offer stays with both buttons.
  testing_support::ClickButton(world, offer, "ContinueBut");
  ASSERT_TRUE(screens->Overlay->ActiveInHierarchy());
  world.Simulate(3.1f);
  Tap(world, *screens->OverlayClose);
  world.Simulate(1.2f);  // the next ad loads
  EXPECT_FALSE(car->IsPlay);
  EXPECT_TRUE(offer.Object().ActiveSelf());
  // The refusing button is checked by itself, since the screen could stay open with the player
  // unable to decline.
  EXPECT_TRUE(offer.GetTransform().Find("NoBut")->Object().ActiveSelf());

  // Watched: the car stands still under the ad and drives on once the player is back.
  testing_support::ClickButton(world, offer, "ContinueBut");
  ASSERT_TRUE(screens->Overlay->ActiveInHierarchy());
  world.Simulate(5.2f);
  EXPECT_FALSE(car->IsPlay);
  EXPECT_FLOAT_EQ(car->GetTransform().Position().z, stoppedAt);
  Tap(world, *screens->OverlayClose);
  EXPECT_TRUE(car->IsPlay);
  // The gate's subtraction is undone, not topped up: the car had 1 brick, was charged 4, and
  // drives on with 1.
  EXPECT_EQ(car->BrickSum, 1);  // the count before the gate
  EXPECT_FALSE(offer.Object().ActiveSelf());
  world.Simulate(0.5f);
  EXPECT_GT(car->GetTransform().Position().z, stoppedAt);
}

TEST(AdsInGame, WithoutFillOrWithFailingDisplaysNothingShowsAndNothingIsPaid) {
  struct Case {
    const char* name;
    LocalNetworkSettings settings;
    const char* line;
  };
  // Two ways to get no ad. With a fill rate of 0 no load succeeds; with a display failure rate of
  // 1 ads may load but every attempt to show one fails. Each has its own log line.
  LocalNetworkSettings noFill, failing;
  noFill.fill_rate = 0.0f;
  failing.display_failure_rate = 1.0f;
  for (const Case& c :
       std::vector<Case>{{"no fill", noFill, "当前激励全部广告均无填充"}, {"display failures", failing, "播放失败"}}) {
    SCOPED_TRACE(c.name);
    // Made before the world, so that the waterfall's lines from the boot are captured too.
    engine::LogCapture log;
    GameWorld world(engine::Settings::InMemory(), Network(c.settings));
    world.Boot();
    world.Simulate(3.7f);
    auto nothingShowsFor = [&](float seconds) {
      // Looks after every frame, 480 of them for 8 seconds, so an overlay that flashes up for a
      // single frame is caught. The ASSERT leaves this lambda only; the test itself goes on.
      for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        world.Frame();
        ASSERT_FALSE(LocalAdScreens::Current()->Overlay->ActiveInHierarchy());
      }
    };
    for (const Upgrade& upgrade : kUpgrades) {
      testing_support::ClickButton(world, Main(), upgrade.button);
      nothingShowsFor(8.0f);
      EXPECT_EQ(upgrade.level(), 1) << upgrade.button;
    }
    // Neither card was granted, so the car still has its single starting brick.
    EXPECT_EQ(SceneManger::Instance()->Player->BrickSum, 1);

    UIBase& offer = Stall(world);
    testing_support::ClickButton(world, offer, "ContinueBut");
    nothingShowsFor(8.0f);
    EXPECT_FALSE(SceneManger::Instance()->Player->IsPlay);
    EXPECT_TRUE(offer.Object().ActiveSelf());
    // At least one, since repeated requests may log the line again.
    EXPECT_GE(log.Count(LogLevel::Info, c.line), 1);
  }
}

TEST(AdsInGame, TheBootScreenStartsTheSdkAndItsReadyEventPutsUpTheBannerAndPreloads) {
  for (bool development : {false, true}) {
    auto recorder = std::make_unique<platform::adsdk::RecordingAdSdk>();
    // The reference is taken before the recorder is moved into the world, which owns it from then
    // on; the pointer is empty after the move.
    auto& sdk = *recorder;
    GameWorld world(engine::Settings::InMemory(), std::move(recorder));
    engine::SetDevelopmentBuild(development);  // after the session's reset, as --dev would set it
    world.Boot();
    // Nothing is requested before the SDK reports that it is ready: the boot only sets the key and
    // starts it.
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
    EXPECT_EQ(sdk.key, platform::adsdk::ConfiguredSdkKey());
    sdk.SdkInitialized.Raise({});
    // The raised event is posted to the main thread, so its listeners have made no calls until a
    // frame runs.
    world.Frame();
    std::vector<std::string> expected = {
        "CreateBanner c51a8e02f7d93b4e bottom-centre",
        "SetBannerExtraParameter c51a8e02f7d93b4e adaptive_banner=true",
        "SetBannerBackgroundColor c51a8e02f7d93b4e 0.000000,0.000000,0.000000,1.000000",
        "ShowBanner c51a8e02f7d93b4e",
        "LoadInterstitial b7e04d3a9c1f6628",
        "LoadRewardedAd 3f9c2a71d04be856"};
    // Both inserts go to the front, so the later one ends up first: key, initialisation, then the
    // debugger in a development build, then the banner. The whole list is compared, so an extra
    // call or a changed order fails.
    if (development) expected.insert(expected.begin(), "ShowMediationDebugger");
    expected.insert(expected.begin(), {"SetSdkKey", "InitializeSdk"});
    EXPECT_EQ(sdk.calls, expected) << "development " << development;
  }
}

TEST(AdsInGame, FromTheSecondLaunchOnTheHandOverAsksForAnInterstitial) {
  // One directory for all three launches. Each pass opens the settings from it again, which is how
  // the second launch knows that there was a first.
  testing_support::TempDir dir;
  for (int launch : {1, 2, 3}) {
    // A new capture for each launch, so the count covers that launch alone: 0, then 1, then 1.
    engine::LogCapture log;
    GameWorld world(engine::Settings::Open(dir.Path()));
    world.Boot();
    world.Simulate(3.7f);
    EXPECT_EQ(log.Count(LogLevel::Info, "PlayAds:interstitial"), launch == 1 ? 0 : 1) << "launch " << launch;
  }
}
