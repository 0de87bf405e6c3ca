#include <memory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/host/Autoplay.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "tests/support/game/GameWorld.h"

using platform::adsdk::LocalAdNetwork;
using platform::adsdk::LocalNetworkSettings;
using testing_support::GameWorld;

namespace {

// Boots a game with `network`, lets the bot play `runs` runs, and empties the
// first run's stack once it has driven for a moment.
std::vector<std::string> PlayWithAStall(std::unique_ptr<LocalAdNetwork> network, int runs) {
  GameWorld world(engine::Settings::InMemory(), std::move(network));
  world.Boot();
  Autoplay& bot = world.scene.CreateObject("Bot").AddComponent<Autoplay>();
  bot.runsWanted = runs;
  Player* car = nullptr;
  while (engine::Time::SinceStart() < 20.0f && !(car = SceneManger::Instance()->Player)->IsPlay) world.Frame();
  EXPECT_TRUE(car->IsPlay);
  world.Simulate(1.5f);  // the rewarded ad the bot may have watched on the main screen has reloaded
  car->AddBrick(-car->BrickSum - 1);
  while (!bot.Done() && engine::Time::SinceStart() < 100.0f) world.Frame();
  return bot.report.Lines();
}

}  // namespace

TEST(Autoplay, TakesTheBetterGatesAndGivesUpAStallThroughTheContinueScreenWhenNoAdIsReady) {
  LocalNetworkSettings noFill;
  noFill.fill_rate = 0.0f;
  const std::vector<std::string> report = PlayWithAStall(std::make_unique<LocalAdNetwork>(noFill, GameWorld::kSeed), 2);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_NE(report[0].find("stalled"), std::string::npos) << report[0];
  // The second run ends by itself in the finish zone, on or by a tile or in the water.
  EXPECT_NE(report[1].find(" at the finish, level 2"), std::string::npos) << report[1];
  EXPECT_NE(report[1].find("tile "), std::string::npos) << report[1];
  // The plan leads a player who takes its gates towards 250–300 from one brick; taking the better
  // gate of every pair ends near or above that.
  const auto arrow = report[1].find("-> ");
  const int bricks = std::stoi(report[1].substr(arrow + 3));
  EXPECT_GE(bricks, 200);
}

TEST(Autoplay, ContinuesAStalledRunForARewardedAdAndClosesItWithItsButton) {
  const std::vector<std::string> report =
      PlayWithAStall(std::make_unique<LocalAdNetwork>(LocalNetworkSettings{}, GameWorld::kSeed), 1);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_NE(report[0].find(" after 1 continue, "), std::string::npos) << report[0];
  EXPECT_NE(report[0].find(" at the finish, level 2"), std::string::npos) << report[0];
}

// The whole loop through the pointer, as a player plays it: play, the gates, the finish, the end
// screen (with its interstitial), the collect (every second run three times over after a video) and
// the main screen showing the new balance and the next level.
TEST(Autoplay, CollectsOnTheEndScreenAndTheBalanceRisesRunAfterRun) {
  GameWorld world;
  world.Boot();
  Autoplay& bot = world.scene.CreateObject("Bot").AddComponent<Autoplay>();
  bot.runsWanted = 3;
  auto shown = [](const char* name) {
    const auto& screens = GlobalCanvas::Instance()->Screens;
    const auto it = screens.find(name);
    return it != screens.end() && it->second->Object().ActiveSelf();
  };
  auto text = [](const char* screen, const char* path) {
    return GlobalCanvas::Instance()
        ->Screens.at(screen)
        ->GetTransform()
        .Find(path)
        ->Object()
        .GetComponent<engine::TextLabel>()
        ->Text();
  };

  struct Payout {
    int offered, before, after, level;
    std::string balanceShown, levelShown;
  };
  std::vector<Payout> payouts;
  bool onEndScreen = false;
  while (!bot.Done() && engine::Time::SinceStart() < 200.0f) {
    world.Frame();
    if (!onEndScreen && shown("EndUI")) {
      onEndScreen = true;
      payouts.push_back({std::stoi(text("EndUI", "But/Label")), GameTools::Coin, 0, 0, "", ""});
    } else if (onEndScreen && !shown("EndUI") && shown("MainUI")) {
      onEndScreen = false;
      payouts.back().after = GameTools::Coin;
      payouts.back().level = GameTools::Level;
      payouts.back().balanceShown = text("MainUI", "Coin/Text");
      payouts.back().levelShown = text("MainUI", "Level/Text");
    }
  }
  ASSERT_TRUE(bot.Done());
  ASSERT_EQ(payouts.size(), 3u);
  for (size_t i = 0; i < payouts.size(); ++i) {
    SCOPED_TRACE(bot.report.Lines()[i]);
    const Payout& p = payouts[i];
    EXPECT_GT(p.offered, 0);  // the bot's runs reach the tiles
    EXPECT_EQ(p.after - p.before, i == 1 ? 3 * p.offered : p.offered);
    EXPECT_EQ(p.balanceShown, std::to_string(p.after));
    EXPECT_EQ(p.level, static_cast<int>(i) + 2);
    EXPECT_EQ(p.levelShown, std::to_string(p.level));
    EXPECT_NE(bot.report.Lines()[i].find("collected " + std::to_string(p.after - p.before) +
                                         (i == 1 ? " (x3 after a video)" : "") + ", coins " + std::to_string(p.after)),
              std::string::npos);
  }
}
