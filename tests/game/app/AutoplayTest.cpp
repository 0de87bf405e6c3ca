#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/app/Autoplay.h"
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
  return bot.report;
}

}  // namespace

TEST(Autoplay, TakesTheBetterGatesAndGivesUpAStallThroughTheContinueScreenWhenNoAdIsReady) {
  LocalNetworkSettings noFill;
  noFill.fill_rate = 0.0f;
  const std::vector<std::string> report =
      PlayWithAStall(std::make_unique<LocalAdNetwork>(noFill, GameWorld::kSeed), 2);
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
