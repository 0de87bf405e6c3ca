#include <memory>

#include <gtest/gtest.h>

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "game/ads/AdsController.h"
#include "game/ads/LocalAdScreens.h"
#include "game/app/GameTools.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/GlobalCanvas.h"
#include "game/ui/MainUI.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/adsdk/RecordingAdSdk.h"
#include "platform/adsdk/SdkKey.h"
#include "tests/support/ScriptedPointer.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using engine::LogLevel;
using platform::adsdk::LocalAdNetwork;
using platform::adsdk::LocalNetworkSettings;
using testing_support::GameWorld;

namespace {

MainUI& Main() { return *GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle); }

// A tap where the player sees `widget`, through the real pointer.
void Tap(GameWorld& world, engine::SceneObject& widget) {
  testing_support::ScriptedPointer finger;
  finger.Press(GlobalCanvas::Instance()->WidgetScreenCenter(widget));
  world.Frame();
  finger.Release();
  world.Frame();
}

std::unique_ptr<LocalAdNetwork> Network(LocalNetworkSettings settings) {
  return std::make_unique<LocalAdNetwork>(std::move(settings), 5);
}

}  // namespace

TEST(AdsInGame, ARewardedUpgradeIsPaidWhenTheVideoIsWatchedToItsEnd) {
  GameWorld world;
  world.Boot();
  world.Simulate(3.7f);  // the SDK is ready, the banner is up, both ads are loaded
  LocalAdScreens* screens = LocalAdScreens::Current();
  ASSERT_NE(screens, nullptr);
  EXPECT_TRUE(screens->Banner->ActiveSelf());
  EXPECT_FALSE(AdsController::Instance()->BannerImage->ActiveSelf());
  ASSERT_EQ(GameTools::Coin, 0);

  testing_support::ClickButton(world, Main(), "InitialBrick");
  ASSERT_TRUE(screens->Overlay->ActiveInHierarchy());
  EXPECT_FALSE(screens->OverlayClose->ActiveInHierarchy());
  testing_support::ClickButton(world, Main(), "PlayBut");  // the ad covers the screen
  EXPECT_FALSE(SceneManger::Instance()->Player->IsPlay);

  world.Simulate(5.2f);
  ASSERT_TRUE(screens->OverlayClose->ActiveInHierarchy());
  Tap(world, *screens->OverlayClose);
  EXPECT_FALSE(screens->Overlay->ActiveInHierarchy());
  EXPECT_EQ(GameTools::InitialBrickLevel, 2);
  EXPECT_EQ(SceneManger::Instance()->Player->BrickSum, 2);
  EXPECT_EQ(GameTools::InitialBrickCoin, 230);

  // The next ad, closed as soon as it lets the player: nothing is paid.
  world.Simulate(1.2f);  // the next ad has loaded
  testing_support::ClickButton(world, Main(), "GoldIncome");
  ASSERT_TRUE(screens->Overlay->ActiveInHierarchy());
  world.Simulate(3.1f);
  ASSERT_TRUE(screens->OverlayClose->ActiveInHierarchy());
  Tap(world, *screens->OverlayClose);
  world.Simulate(3.0f);
  EXPECT_FALSE(screens->Overlay->ActiveInHierarchy());
  EXPECT_EQ(GameTools::GoldIncomeLevel, 1);
  EXPECT_FLOAT_EQ(GameTools::GetCoinMultiple, 0.0f);
}

TEST(AdsInGame, WithoutFillOrWithFailingDisplaysNothingShowsAndNothingIsPaid) {
  struct Case {
    const char* name;
    LocalNetworkSettings settings;
    const char* line;
  };
  LocalNetworkSettings noFill, failing;
  noFill.fill_rate = 0.0f;
  failing.display_failure_rate = 1.0f;
  for (const Case& c :
       std::vector<Case>{{"no fill", noFill, "当前激励全部广告均无填充"}, {"display failures", failing, "播放失败"}}) {
    engine::LogCapture log;
    GameWorld world(engine::Settings::InMemory(), Network(c.settings));
    world.Boot();
    world.Simulate(3.7f);
    testing_support::ClickButton(world, Main(), "InitialBrick");
    for (int i = 0; i < 8 * 60; ++i) {
      world.Frame();
      ASSERT_FALSE(LocalAdScreens::Current()->Overlay->ActiveInHierarchy()) << c.name;
    }
    EXPECT_EQ(GameTools::InitialBrickLevel, 1) << c.name;
    EXPECT_EQ(SceneManger::Instance()->Player->BrickSum, 1) << c.name;
    EXPECT_GE(log.Count(LogLevel::Info, c.line), 1) << c.name;
  }
}

TEST(AdsInGame, TheBootScreenStartsTheSdkAndItsReadyEventPutsUpTheBannerAndPreloads) {
  for (bool development : {false, true}) {
    auto recorder = std::make_unique<platform::adsdk::RecordingAdSdk>();
    auto& sdk = *recorder;
    GameWorld world(engine::Settings::InMemory(), std::move(recorder));
    engine::SetDevelopmentBuild(development);  // after the session's reset, as --dev would set it
    world.Boot();
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
    EXPECT_EQ(sdk.key, platform::adsdk::ConfiguredSdkKey());
    sdk.SdkInitialized.Raise({});
    world.Frame();
    std::vector<std::string> expected = {
        "CreateBanner c51a8e02f7d93b4e bottom-centre",
        "SetBannerExtraParameter c51a8e02f7d93b4e adaptive_banner=true",
        "SetBannerBackgroundColor c51a8e02f7d93b4e 0.000000,0.000000,0.000000,1.000000",
        "ShowBanner c51a8e02f7d93b4e",
        "LoadInterstitial b7e04d3a9c1f6628",
        "LoadRewardedAd 3f9c2a71d04be856"};
    if (development) expected.insert(expected.begin(), "ShowMediationDebugger");
    expected.insert(expected.begin(), {"SetSdkKey", "InitializeSdk"});
    EXPECT_EQ(sdk.calls, expected) << "development " << development;
  }
}

TEST(AdsInGame, FromTheSecondLaunchOnTheHandOverAsksForAnInterstitial) {
  testing_support::TempDir dir;
  for (int launch : {1, 2, 3}) {
    engine::LogCapture log;
    GameWorld world(engine::Settings::Open(dir.Path()));
    world.Boot();
    world.Simulate(3.7f);
    EXPECT_EQ(log.Count(LogLevel::Info, "PlayAds:interstitial"), launch == 1 ? 0 : 1) << "launch " << launch;
  }
}
