#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/level/EndSceneItem.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/player/BridgePace.h"
#include "game/player/Player.h"
#include "game/ui/MainUI.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using testing_support::GameWorld;

namespace {

std::unique_ptr<platform::adsdk::LocalAdNetwork> NoAds() {
  platform::adsdk::LocalNetworkSettings noFill;
  noFill.fill_rate = 0.0f;
  return std::make_unique<platform::adsdk::LocalAdNetwork>(noFill, GameWorld::kSeed);
}

// The game booted and a run started from the play button; the car is then put
// just before the finish trigger with a chosen count.
class FinishRun : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot();
    world.Simulate(3.7f);
    auto* main = GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle);
    ASSERT_NE(main, nullptr);
    testing_support::ClickButton(world, *main, "PlayBut");
    manager = SceneManger::Instance();
    car = manager->Player;
    ASSERT_TRUE(car->IsPlay);
  }

  // Ends this run where it is, collects on the end screen and starts the next from the main screen.
  void NextRun() {
    // Whatever is still under way ends (a cast ends the run 3 s later); thrown bricks may still
    // lie on the last tile when the next run arms it.
    world.Simulate(3.5f);
    if (Counter().ActiveSelf()) manager->OpenEndUI();
    testing_support::ClickButton(world, *GlobalCanvas::Instance()->FindUI<UIBase>("EndUI", UILayer::Middle), "But");
    world.Frame();
    testing_support::ClickButton(world, *GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle),
                                 "PlayBut");
    ASSERT_TRUE(car->IsPlay);
  }

  // Runs frames while `keepOn` holds, for at most `seconds`.
  template <class Condition>
  void RunWhile(Condition keepOn, float seconds = 20.0f, float dt = GameWorld::kFrame) {
    const float until = engine::Time::SinceStart() + seconds;
    while (keepOn() && engine::Time::SinceStart() < until) world.Frame(dt);
  }

  // Puts the car just before the finish with `bricks` and drives until the finish run starts.
  // The gates go first: the car would sweep through them on its way.
  void EnterFinish(int bricks, float dt = GameWorld::kFrame) {
    manager->RenItem();
    car->AddBrick(bricks - car->BrickSum);
    car->GetTransform().SetPosition(manager->pointEnd - glm::vec3(0, 0, 5));
    for (int i = 0; i < 60 && !car->Isend; ++i) world.Frame(dt);
    ASSERT_TRUE(car->Isend);
  }

  // Runs frames until the run has ended (the counter over the car hides) or `seconds` pass.
  bool RunToEnd(float seconds, float dt = GameWorld::kFrame) {
    const float until = engine::Time::SinceStart() + seconds;
    while (engine::Time::SinceStart() < until) {
      world.Frame(dt);
      if (!Counter().ActiveSelf()) return true;
    }
    return false;
  }

  // Bricks lying as slabs of the bridge now.
  std::vector<Brick*> Slabs() {
    std::vector<Brick*> out;
    engine::SceneObject* pool = world.scene.Find("TiemBase");
    for (const auto& child : pool->Children())
      if (auto* brick = child->GetComponent<Brick>();
          brick && child->ActiveSelf() && child->GetTransform().LocalScale().x > 1.0f)
        out.push_back(brick);
    return out;
  }

  engine::SceneObject& Counter() { return car->BrickText->GetTransform().Parent()->Object(); }
  float CarZ() const { return car->GetTransform().Position().z; }
  float TileZ(int n) const { return manager->pointEnd.z + 232.0f * n; }

  // No ad fills: an interstitial at the end screen would cover its buttons.
  GameWorld world{engine::Settings::InMemory(), NoAds()};
  SceneManger* manager = nullptr;
  Player* car = nullptr;
};

}  // namespace

TEST_F(FinishRun, EveryRunLaysTheSameZoneOutAgainAndEachTileFiresOncePerRun) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    if (run == 2) NextRun();
    int zones = 0;
    for (const auto& root : world.scene.Roots()) zones += root->Name() == "EndScene";
    EXPECT_EQ(zones, 1);  // cloned on the first run only
    engine::Transform& zone = world.scene.Find("EndScene")->GetTransform();
    EXPECT_EQ(manager->EndFXS, zone.Find("FX"));
    EXPECT_FLOAT_EQ(manager->Sumlength, 2740.0f);
    EXPECT_EQ(manager->EndValue(), nullptr);
    std::vector<EndSceneItem*> tiles;
    for (int n = 1; n <= 10; ++n) {
      engine::Transform* t = zone.Child(n - 1);
      EndSceneItem* tile = t->Object().GetComponent<EndSceneItem>();
      tiles.push_back(tile);
      EXPECT_EQ(t->LocalPosition(), glm::vec3(0, -5, 232.0f * n));
      EXPECT_EQ(tile->Value, n);
      EXPECT_EQ(tile->IsEnd, n == 10);
      EXPECT_TRUE(t->Object().GetComponent<engine::Collider>()->Enabled());
      EXPECT_FALSE(tile->FX->IsPlaying());
    }

    // 200 bricks reach tile 5 before the jump; each tile reached replaces the last.
    EnterFinish(200);
    std::vector<int> reached;
    for (const float until = engine::Time::SinceStart() + 20.0f;
         Counter().ActiveSelf() && engine::Time::SinceStart() < until;) {
      world.Frame();
      if (const EndSceneItem* tile = manager->EndValue(); tile && (reached.empty() || reached.back() != tile->Value))
        reached.push_back(tile->Value);
    }
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4, 5}));
    for (int n = 1; n <= 10; ++n)
      EXPECT_EQ(tiles[n - 1]->Object().GetComponent<engine::Collider>()->Enabled(), n > 5) << n;
  }
}

TEST(BridgePace, PaysWholeBricksAndCarriesTheRest) {
  struct Case {
    float surplus, interval;
    int bricks;
    float rest;
  };
  for (const Case& c : {Case{0.2f, 0.078f, 2, 0.044f}, Case{0.05f, 0.078f, 0, 0.05f}, Case{0.078f, 0.078f, 1, 0.0f},
                        Case{0.1f, 0.01f, 10, 0.0f}}) {
    const BridgePace pace = PaceBridge(c.surplus, c.interval);
    EXPECT_EQ(pace.bricks, c.bricks) << c.surplus << " / " << c.interval;
    EXPECT_NEAR(pace.surplus, c.rest, 1e-3f) << c.surplus << " / " << c.interval;
  }
}

TEST_F(FinishRun, EachBrickPaysForAboutFiveAndAHalfUnitsOfBridge) {
  struct Case {
    int bricks;
    float distance, seconds;
  };
  for (const Case& c : {Case{100, 548.0f, 2.6f}, Case{10, 54.8f, 0.7f}}) {
    if (c.bricks == 10) NextRun();
    EnterFinish(c.bricks);
    const float z0 = CarZ(), t0 = engine::Time::SinceStart();
    RunWhile([&] { return car->Isend; });
    ASSERT_TRUE(car->IsJump);
    EXPECT_NEAR(CarZ() - z0, c.distance, 0.05f * c.distance + 6.0f) << c.bricks;
    EXPECT_NEAR(engine::Time::SinceStart() - t0, c.seconds, 0.15f) << c.bricks;
  }
}

TEST_F(FinishRun, OneSlabAFrameAtMostAndEachGoesBackToThePoolASecondLater) {
  EnterFinish(100);
  world.Simulate(0.5f);
  const std::vector<Brick*> before = Slabs();
  ASSERT_FALSE(before.empty());
  for (Brick* slab : before) EXPECT_EQ(slab->GetTransform().LocalScale(), glm::vec3(1.24f, 0.4f, 1.24f));
  const int count = car->BrickSum;
  world.Frame(0.2f);  // several bricks' worth of time in one frame
  EXPECT_LE(car->BrickSum, count - 2);
  std::vector<Brick*> laid;
  for (Brick* slab : Slabs())
    if (std::find(before.begin(), before.end(), slab) == before.end()) laid.push_back(slab);
  ASSERT_EQ(laid.size(), 1u);

  world.Simulate(0.95f);
  EXPECT_TRUE(laid[0]->Object().ActiveSelf());
  world.Simulate(3 * GameWorld::kFrame);
  EXPECT_FALSE(laid[0]->Object().ActiveSelf());
  EXPECT_EQ(laid[0]->GetTransform().LocalScale(), glm::vec3(0.62f, 0.4f, 0.62f));
}

TEST_F(FinishRun, NoTileIsSkippedAtTopSpeedFromTwentyTo240FramesASecond) {
  for (const float fps : {20.0f, 30.0f, 60.0f, 240.0f}) {
    if (fps != 20.0f) NextRun();
    EnterFinish(3000, 1.0f / fps);
    std::vector<int> reached;
    RunWhile(
        [&] {
          const EndSceneItem* tile = manager->EndValue();
          if (tile && (reached.empty() || reached.back() != tile->Value)) reached.push_back(tile->Value);
          return car->Isend;
        },
        20.0f, 1.0f / fps);
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << fps << " FPS";
  }
}

// Every ending of the jump ends the run once: the level moves on once for a tile reached, and
// the car stays where the ending put it (a second run end would move it to the start).
TEST_F(FinishRun, TheJumpEndsOnATileByTheLastTileOrInTheWater) {
  struct Case {
    const char* name;
    int bricks;
    float landBeyondTile1;  // where the jump is made to end, from tile 1; 0: from the bricks alone
    int tile;               // reached at the end (0: none)
    bool sinks;
  };
  const Case cases[] = {
      {"one brick falls short of the tiles", 1, 0, 0, true},
      {"ten bricks jump onto tile 1", 10, 0, 1, false},
      {"15 beyond tile 1 lands by it", 60, 15, 1, false},
      {"25 beyond tile 1 sinks", 60, 25, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) NextRun();
    const int level = GameTools::Level;
    engine::LogCapture log;  // each opening of the end screen asks for an interstitial
    EnterFinish(c.bricks);
    if (c.landBeyondTile1 != 0) {
      RunWhile([&] { return !manager->EndValue(); });
      ASSERT_NE(manager->EndValue(), nullptr);
      // The last brick goes where the jump then ends the given distance beyond tile 1.
      car->GetTransform().SetPosition({0, 0, TileZ(1) + c.landBeyondTile1 - 100.0f});
      car->AddBrick(-car->BrickSum);
    }
    RunWhile([&] { return car->Isend; });
    ASSERT_TRUE(car->IsJump);
    const bool ended = RunToEnd(1.6f);
    EXPECT_EQ(ended, !c.sinks);
    if (c.sinks) {
      EXPECT_TRUE(
          car->GetTransform().Find("Car/Model/DeathFx")->Object().GetComponent<engine::ParticleEffect>()->IsPlaying());
      const float y = car->GetTransform().Position().y;
      ASSERT_TRUE(RunToEnd(3.1f));
      EXPECT_NEAR(y - 3.0f, -8.0f, 0.5f);
    }
    EXPECT_FALSE(car->IsJump);
    const glm::vec3 end = car->GetTransform().Position();
    EXPECT_EQ(end, c.tile ? glm::vec3(0, 0, TileZ(c.tile)) : manager->pointStart);
    EXPECT_EQ(GameTools::Level, level + (c.tile ? 1 : 0));
    EXPECT_EQ(manager->EndValue(), nullptr);
    world.Simulate(4.0f);  // nothing of the jump is left to end the run again
    EXPECT_EQ(car->GetTransform().Position(), end);
    EXPECT_EQ(GameTools::Level, level + (c.tile ? 1 : 0));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "PlayAds:interstitial"), 1);
  }
}

TEST_F(FinishRun, TheTenthTileThrowsEveryBrickAndTheRunEndsThreeSecondsLater) {
  const int level = GameTools::Level;
  engine::LogCapture log;  // each opening of the end screen asks for an interstitial
  EnterFinish(2000);
  std::vector<Brick*> stacked;
  RunWhile([&] {
    if (!car->Isend) return false;  // what the cast found on the car
    stacked.clear();
    for (const auto& column : car->bricks) stacked.insert(stacked.end(), column.begin(), column.end());
    return true;
  });
  ASSERT_FALSE(car->IsJump);
  ASSERT_EQ(manager->EndValue()->Value, 10);
  const int shown = static_cast<int>(stacked.size());
  EXPECT_GT(shown, 20);
  EXPECT_EQ(shown, std::min(car->BrickSum, 150));
  for (const auto& column : car->bricks) EXPECT_TRUE(column.empty());
  const float castAt = engine::Time::SinceStart();
  const float stopZ = CarZ();

  std::vector<glm::vec3> before;
  for (Brick* brick : stacked) before.push_back(brick->GetTransform().Position());
  world.Simulate(0.5f);
  int flying = 0;
  for (size_t i = 0; i < stacked.size(); ++i) {
    Brick* brick = stacked[i];
    EXPECT_EQ(brick->MainFixedJoint, nullptr);
    EXPECT_FALSE(brick->MainRigidbody->IsKinematic());
    if (glm::length(brick->GetTransform().Position() - before[i]) > 0.5f) ++flying;
  }
  EXPECT_EQ(flying, shown);
  EXPECT_FLOAT_EQ(CarZ(), stopZ);  // the car stands while they fly

  ASSERT_TRUE(RunToEnd(3.0f));
  EXPECT_NEAR(engine::Time::SinceStart() - castAt, 3.0f, 2 * GameWorld::kFrame);
  EXPECT_EQ(GameTools::Level, level + 1);
  EXPECT_FLOAT_EQ(CarZ(), TileZ(10));

  world.Simulate(2.1f);  // 5 s after the throw
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "PlayAds:interstitial"), 1);
  for (Brick* brick : stacked) {
    EXPECT_FALSE(brick->Object().ActiveSelf());
    EXPECT_TRUE(brick->MainRigidbody->IsKinematic());
    ASSERT_NE(brick->MainFixedJoint, nullptr);
    EXPECT_FLOAT_EQ(brick->MainFixedJoint->MassScale(), 5.0f);
    EXPECT_EQ(brick->GetTransform().LocalScale(), glm::vec3(0.62f, 0.4f, 0.62f));
  }
}
