#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsController.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/GameTools.h"
#include "game/host/BrinGameManager.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/BootScreenUI.h"
#include "game/ui/MainUI.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "tests/support/ScriptedPointer.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/BrokenCopy.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using testing_support::GameWorld;

namespace {

// Null when the path or its label is missing. Callers use the result at once, so the paths must
// match the screen's template.
engine::TextLabel* Label(UIBase& screen, const char* path) {
  engine::Transform* t = screen.GetTransform().Find(path);
  return t ? t->Object().GetComponent<engine::TextLabel>() : nullptr;
}

bool InputOn(UIBase& screen) { return screen.Object().GetComponent<engine::CanvasGroup>()->InputEnabled(); }

// Every test gets its own world, booted but with no time simulated yet. Main() looks the screen up
// afresh on each call and gives a usable pointer only after the boot timeline has opened it.
class BootedGame : public ::testing::Test {
 protected:
  void SetUp() override { world.Boot(); }
  MainUI* Main() { return GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle); }
  GameWorld world;
};

}  // namespace

TEST_F(BootedGame, TheBootTimelineHandsOverToTheMainScreenBehindTheMask) {
  auto* boot = GlobalCanvas::Instance()->FindUI<BootScreenUI>("BootScreenUI", UILayer::Middle);
  ASSERT_NE(boot, nullptr);
  EXPECT_TRUE(boot->Object().ActiveSelf());
  EXPECT_FALSE(InputOn(*boot));  // the boot screen never takes input
  EXPECT_EQ(GlobalCanvas::Instance()->Screens.count("MainUI"), 0u);

  world.Simulate(1.5f);
  // Halfway through a three-second fill an even pace would give 0.5. The wide bounds leave the
  // exact curve of the bar open.
  EXPECT_GT(boot->_slider->Value(), 0.4f);
  EXPECT_LT(boot->_slider->Value(), 1.0f);
  world.Simulate(1.52f);  // 3.0 s after the boot screen opened
  EXPECT_FLOAT_EQ(boot->_slider->Value(), 1.0f);
  // A full bar alone does not open the main screen; that waits for the mask to close over the boot
  // screen.
  EXPECT_EQ(GlobalCanvas::Instance()->Screens.count("MainUI"), 0u);

  // 3.3 s: the mask is opaque, the boot screen hides and the main screen opens under it.
  while (GlobalCanvas::Instance()->Screens.count("MainUI") == 0 && engine::Time::SinceStart() < 5.0f) world.Frame();
  // The loop also gives up at 5 s, so a main screen that never opens fails here or at the next
  // line instead of hanging the test. One frame is taken off the clock, and 2.5 frames of slack
  // absorb the frame grid.
  EXPECT_NEAR(engine::Time::SinceStart() - GameWorld::kFrame, 3.3f, 2.5f * GameWorld::kFrame);
  ASSERT_NE(Main(), nullptr);
  EXPECT_TRUE(Main()->Object().ActiveSelf());
  EXPECT_FALSE(boot->Object().ActiveSelf());
  EXPECT_FLOAT_EQ(GlobalCanvas::Instance()->MaskCanvasGroup->Alpha(), 1.0f);
  EXPECT_EQ(world.settings->GetInt("IsOnceOpenGame", 0), 1);  // first launch: no interstitial, flag set

  world.Simulate(0.32f);
  EXPECT_FLOAT_EQ(GlobalCanvas::Instance()->MaskCanvasGroup->Alpha(), 0.0f);
}

TEST_F(BootedGame, FirstLaunchMainScreen) {
  // Long enough for the handover at 3.3 s and for the mask to clear after it, so the screen is
  // visible and takes input.
  world.Simulate(3.7f);
  MainUI* main = Main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Label(*main, "Level/Text")->Text(), "1");
  EXPECT_EQ(Label(*main, "Coin/Text")->Text(), "0");
  EXPECT_EQ(Label(*main, "GoldIncome/Level")->Text(), "LV.1");
  EXPECT_EQ(Label(*main, "InitialBrick/Level")->Text(), "LV.1");
  EXPECT_FALSE(Label(*main, "GoldIncome/Coin")->Object().ActiveSelf());  // ad mode: 0 < 200
  EXPECT_EQ(main->GetTransform().Find("GoldIncome")->Object().GetComponent<engine::Image>()->GetSprite().Path(),
            "Sprite/GoldincomeAds");
  EXPECT_EQ(SceneManger::Instance()->Player->BrickSum, 1);
  EXPECT_TRUE(InputOn(*main));
}

TEST_F(BootedGame, BuyingGoldIncomeWith450Coins) {
  world.Simulate(3.7f);
  GameTools::Coin = 450;
  testing_support::ClickButton(world, *Main(), "GoldIncome");
  // The first price of 200 is charged, 450 - 200 = 250, and the next price becomes 230.
  EXPECT_EQ(GameTools::Coin, 250);
  EXPECT_EQ(GameTools::GoldIncomeLevel, 2);
  EXPECT_FLOAT_EQ(GameTools::GetCoinMultiple, 0.05f);
  EXPECT_EQ(GameTools::GoldIncomeCoin, 230);
  EXPECT_EQ(Label(*Main(), "GoldIncome/Coin")->Text(), "230");
  EXPECT_TRUE(Label(*Main(), "GoldIncome/Coin")->Object().ActiveSelf());  // paid mode: 250 ≥ 230
  EXPECT_EQ(Label(*Main(), "GoldIncome/Level")->Text(), "LV.2");
}

TEST_F(BootedGame, PayingTheWholeBalanceThenTheButtonTurnsToAdMode) {
  world.Simulate(3.7f);
  // Exactly the first price: a balance equal to the price still buys. The 0 coins left are below
  // the next price, so the price label goes away.
  GameTools::Coin = 200;
  const int bricks = SceneManger::Instance()->Player->BrickSum;
  testing_support::ClickButton(world, *Main(), "InitialBrick");
  EXPECT_EQ(GameTools::Coin, 0);
  EXPECT_EQ(GameTools::InitialBrickLevel, 2);
  EXPECT_EQ(SceneManger::Instance()->Player->BrickSum, bricks + 1);  // one more brick at once
  EXPECT_FALSE(Label(*Main(), "InitialBrick/Coin")->Object().ActiveSelf());
}

TEST_F(BootedGame, ShortOfCoinsOnlyThePriceRises) {
  world.Simulate(3.7f);
  GameTools::Coin = 100;
  testing_support::ClickButton(world, *Main(), "GoldIncome");
  // 100 is below the price of 200, so the press buys nothing: coins and level stay, yet the price
  // still steps from 200 to 230.
  EXPECT_EQ(GameTools::Coin, 100);
  EXPECT_EQ(GameTools::GoldIncomeLevel, 1);
  EXPECT_EQ(GameTools::GoldIncomeCoin, 230);
}

TEST(MainUI, PriceTable) {
  // Each price fits the one before it raised by 15 percent and cut down to a multiple of ten: 260
  // gives 299, so 290, and 420 gives 483, so 480.
  const int expected[] = {200, 230, 260, 290, 330, 370, 420, 480, 550, 630, 720, 820, 940, 1080, 1240, 1420};
  int price = 200;
  for (int want : expected) {
    EXPECT_EQ(price, want);
    price = MainUI::NextPrice(price);
  }
}

TEST_F(BootedGame, ThePlayButtonStartsTheRunThroughTheRealPointer) {
  world.Simulate(3.7f);
  MainUI* main = Main();
  testing_support::ClickButton(world, *main, "PlayBut");
  EXPECT_FALSE(main->Object().ActiveSelf());
  EXPECT_FALSE(InputOn(*main));
  EXPECT_TRUE(SceneManger::Instance()->Player->IsPlay);
  // The number of gates is not fixed: a first run may be laid out with either count.
  const size_t gates = SceneManger::Instance()->itemScripts.size();
  EXPECT_TRUE(gates == 24 || gates == 26) << gates;
}

TEST_F(BootedGame, ScreensAreCreatedOnceAndKeepTheirLayer) {
  world.Simulate(3.7f);
  MainUI* main = Main();
  engine::Transform* parent = main->GetTransform().Parent();
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Top);  // the layer of a registered screen is ignored
  EXPECT_EQ(Main(), main);
  EXPECT_EQ(main->GetTransform().Parent(), parent);
  EXPECT_EQ(parent, GlobalCanvas::Instance()->GetUILayer(UILayer::Middle));
  EXPECT_EQ(main->GetTransform().SiblingIndex(), parent->ChildCount() - 1);  // brought to the front
}

// A screen that cannot load would leave the game stuck on the one before it:
// it is reported and the game stops at the end of the frame (exit code 2).
TEST_F(BootedGame, AScreenThatCannotLoadStopsTheGame) {
  // Must exist before the screen is opened, since the error is logged during that call.
  engine::LogCapture log;
  GlobalCanvas::Instance()->OpenUI("NoSuchUI", UILayer::Middle);
  EXPECT_TRUE(AssetCheck::Broken());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "未找到该UI界面：NoSuchUI"), 1);
  EXPECT_FALSE(world.session.RunFrame(GameWorld::kFrame));
}

TEST_F(BootedGame, ClickEventOnceLeavesTheScreenDeafUntilItsNextOpen) {
  world.Simulate(3.7f);
  MainUI* main = Main();
  int runs = 0;
  // Both calls run their callback at once, which brings runs to 2; they differ in what they leave
  // behind. The one-time form switches the screen's input off, so further taps do nothing until
  // OpenUI switches it on again.
  main->ClickEvent([&] { ++runs; });
  EXPECT_TRUE(InputOn(*main));
  main->ClickEventOnce([&] { ++runs; });
  EXPECT_FALSE(InputOn(*main));
  EXPECT_EQ(runs, 2);
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
  EXPECT_TRUE(InputOn(*main));
}

TEST(AdsInit, BannerPlaceholderHeights) {
  for (auto [pixels, height] : {std::pair{300, 112.5f}, {500, 168.75f}, {600, 202.5f}, {2400, 202.5f}})
    EXPECT_FLOAT_EQ(AdsController::BannerHeight(pixels), height) << pixels;
}

TEST(BootScreen, LaterLaunchesKeepTheFlagAndTheBannerIsUnderTheTopLayer) {
  testing_support::TempDir dir;
  {
    // The first game lives in its own block so that it is gone before the second opens the same
    // folder. What the second launch knows of the first comes from the settings stored there.
    GameWorld first(engine::Settings::Open(dir.Path()));
    first.Boot();
    first.Simulate(3.7f);
  }
  GameWorld second(engine::Settings::Open(dir.Path()));
  second.Boot();
  second.Simulate(3.7f);
  EXPECT_EQ(second.settings->GetInt("IsOnceOpenGame", 0), 1);
  engine::SceneObject* banner = AdsController::Instance()->BannerImage.Get();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->GetTransform().Parent(), GlobalCanvas::Instance()->GetUILayer(UILayer::Top));
}

// The continue screen first opens in the middle of a run: a broken one stops the
// game there (one error line naming its file) and nothing crashes while it does.
TEST(BrokenContinueScreen, ARunThatStallsStopsTheGameWithOneErrorLine) {
  for (const char* button : {"NoBut", "ContinueBut"}) {
    SCOPED_TRACE(button);
    testing_support::TempDir dir;
    {
      GameWorld world(engine::Settings::InMemory(),
                      testing_support::CopyAssetsWithout(dir, "Prefabs/UI/ContinueUI.json", button, ""));
      engine::LogCapture startup;
      world.Boot();
      world.Simulate(3.7f);
      // With no data folder the analytics check fails, and its line comes from the check's
      // worker whenever that runs: it is let in before the screen's lines are counted.
      const std::string analytics = "Could not resolve all Firebase dependencies: UnavailableMissing";
      for (int ms = 0; ms < 20000 && startup.Count(engine::LogLevel::Error, analytics) == 0; ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(startup.Count(engine::LogLevel::Error, analytics), 1);
      testing_support::ClickButton(world, *GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle),
                                   "PlayBut");
      engine::LogCapture log;
      EXPECT_FALSE(AssetCheck::Broken());
      SceneManger::Instance()->Player->AddBrick(-5);  // a gate empties the stack
      EXPECT_TRUE(AssetCheck::Broken());
      world.Simulate(1.5f);  // the screen's delayed refusal comes and goes
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].text,
                std::string("Prefabs/UI/ContinueUI.json: the object \"") + button + "\" is missing; fix the template");
    }
  }
}

// With no coins every press raises the price; near the int maximum it stops
// there, and a price that high is never paid nor granted.
// (No ad ever fills here: a rewarded ad would cover the buttons and could grant.)
TEST(UpgradePrices, StopAtTheIntMaximumAndNothingIsGranted) {
  platform::adsdk::LocalNetworkSettings noFill;
  noFill.fill_rate = 0.0f;
  GameWorld world(engine::Settings::InMemory(),
                  std::make_unique<platform::adsdk::LocalAdNetwork>(noFill, GameWorld::kSeed));
  world.Boot();
  world.Simulate(3.7f);
  auto Main = [] { return GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle); };
  for (const char* button : {"GoldIncome", "InitialBrick"}) {
    SCOPED_TRACE(button);
    const std::string upgrade = button;
    // References to the stored values, so the same checks serve both upgrades and read the current
    // value each time.
    StoredInt& price = upgrade == "GoldIncome" ? GameTools::GoldIncomeCoin : GameTools::InitialBrickCoin;
    StoredInt& level = upgrade == "GoldIncome" ? GameTools::GoldIncomeLevel : GameTools::InitialBrickLevel;
    for (int press = 1; press <= 116; ++press) testing_support::ClickButton(world, *Main(), button);
    // The last price below the limit. Another 15 percent would give 2167262400, above the int
    // maximum of 2147483647, so press 117 lands on the maximum and the two after it must stay
    // there.
    EXPECT_EQ(price, 1884576000);
    for (int press = 117; press <= 119; ++press) {
      testing_support::ClickButton(world, *Main(), button);
      EXPECT_EQ(price, std::numeric_limits<int>::max()) << press;
    }
    // A price that wrapped round to a negative number would count as covered by 0 coins, and the
    // upgrade would be granted. Unchanged coins and level rule that out.
    EXPECT_EQ(GameTools::Coin, 0);
    EXPECT_EQ(level, 1);
    EXPECT_FALSE(Label(*Main(), (upgrade + "/Coin").c_str())->Object().ActiveSelf());  // still ad mode
  }
}

// A negative price in the store (as an earlier build wrote one) reads as the first price.
TEST_F(BootedGame, ANegativeStoredPriceReadsAsTheFirstPrice) {
  world.Simulate(3.7f);
  // Written straight to the store, past the game's own price steps, so the next read has to deal
  // with it.
  world.settings->SetInt("GoldIncomeCoin", -2147483640);
  EXPECT_EQ(GameTools::GoldIncomeCoin, 200);
  // With 0 coins the press cannot pay the 200 that the price reads as, so nothing is bought. The
  // price then steps on from 200, not from the stored number, and 230 replaces it.
  testing_support::ClickButton(world, *Main(), "GoldIncome");
  EXPECT_EQ(GameTools::Coin, 0);
  EXPECT_EQ(GameTools::GoldIncomeLevel, 1);
  EXPECT_EQ(GameTools::GoldIncomeCoin, 230);
}
