#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/app/Autoplay.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

TEST(Autoplay, TakesTheBetterGatesAndGivesUpAStallThroughTheContinueScreen) {
  GameWorld world;
  world.Boot();
  Autoplay& bot = world.scene.CreateObject("Bot").AddComponent<Autoplay>();
  bot.runsWanted = 2;

  // The first run is emptied on purpose as soon as it drives.
  Player* car = nullptr;
  while (engine::Time::SinceStart() < 10.0f && !(car = SceneManger::Instance()->Player)->IsPlay) world.Frame();
  ASSERT_TRUE(car->IsPlay);
  car->AddBrick(-car->BrickSum - 1);

  while (!bot.Done() && engine::Time::SinceStart() < 80.0f) world.Frame();
  ASSERT_EQ(bot.report.size(), 2u);
  EXPECT_NE(bot.report[0].find("stalled"), std::string::npos) << bot.report[0];
  // The second run ends by itself in the finish zone, on or by a tile or in the water.
  EXPECT_NE(bot.report[1].find(" at the finish, level 2"), std::string::npos) << bot.report[1];
  EXPECT_NE(bot.report[1].find("tile "), std::string::npos) << bot.report[1];
  // The plan leads a player who takes its gates towards 250–300 from one brick; taking the better
  // gate of every pair ends near or above that.
  const auto arrow = bot.report[1].find("-> ");
  const int bricks = std::stoi(bot.report[1].substr(arrow + 3));
  EXPECT_GE(bricks, 200);
}
