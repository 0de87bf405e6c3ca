/*
 * Checks the brick count and the stack that shows it, in a booted world. Player::AddBrick takes a
 * signed change and updates two things: BrickSum, the full count, and `bricks`, one list per
 * column base with the bricks on display, 150 at most. The Brick objects come from ObjectPool and
 * go back to it hidden, so a pointer to one stays usable after it leaves the stack. Running out of
 * bricks ends the drive or, on the finish run, starts the jump.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/player/Player.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

class BrickStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot();
    player = SceneManger::Instance()->Player;
  }
  // Bricks on display over all columns; above the cap this is less than BrickSum.
  int Shown() const {
    int n = 0;
    for (const auto& column : player->bricks) n += static_cast<int>(column.size());
    return n;
  }
  std::vector<int> Columns() const {
    std::vector<int> sizes;
    for (const auto& column : player->bricks) sizes.push_back(static_cast<int>(column.size()));
    return sizes;
  }

  GameWorld world;
  Player* player = nullptr;
};

}  // namespace

// The shown number is the count or 150, whichever is less. 160 - 20 leaves 140, so only ten of the
// 150 shown bricks go, not twenty.
TEST_F(BrickStackTest, CountAndShownStackFollowTheCap) {
  struct Case {
    int start, change, count, shown, exitLines;
  };
  const Case cases[] = {
      {5, 0, 5, 5, 0},                                 // nothing changes
      {140, 20, 160, 150, 1},                          // cut short at 150 with one "退出"
      {160, -5, 155, 150, 0},                          // still above the cap: the stack stays full
      {160, -20, 140, 140, 0}, {150, 5, 155, 150, 0},  // already full: nothing added, no line
      {10, -4, 6, 6, 0},
  };
  for (const Case& c : cases) {
    player->DeleteAll();
    player->AddBrick(c.start);
    // Created after the starting bricks are laid, because a start of 160 goes over the cap itself
    // and its line must not be counted.
    engine::LogCapture log;
    player->AddBrick(c.change);
    EXPECT_EQ(player->BrickSum, c.count) << c.start << " + " << c.change;
    EXPECT_EQ(Shown(), c.shown) << c.start << " + " << c.change;
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "退出"), c.exitLines) << c.start << " + " << c.change;
  }
}

// 3 - 5 is held at 0 instead of -2, and the car stops without entering the finish run.
TEST_F(BrickStackTest, RunningOutWhileDrivingStopsTheCarAndEmptiesTheStack) {
  player->AddBrick(3);
  player->IsPlay = true;
  player->AddBrick(-5);
  EXPECT_EQ(player->BrickSum, 0);
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(player->IsPlay);
  EXPECT_FALSE(player->Isend);
  player->Continue();  // restores the count from before the change
  EXPECT_EQ(player->BrickSum, 3);
  EXPECT_EQ(Shown(), 3);
}

// With Isend set, reaching 0 leads to the jump instead of a stop, and Isend is cleared. Exactly 0
// is enough: 2 - 2.
TEST_F(BrickStackTest, RunningOutOnTheFinishRunStartsTheJump) {
  player->AddBrick(2);
  player->Isend = true;
  player->AddBrick(-2);
  EXPECT_TRUE(player->IsJump);
  EXPECT_FALSE(player->Isend);
}

// Brick number k, counted from 0, goes to column k mod 6, so the thirteenth lands on column 0
// again. Removal starts from the latest brick: column 0 first, then column 5. After DeleteAll()
// the filling starts over at column 0.
TEST_F(BrickStackTest, BricksFillColumnsInTurnAndLeaveInReverse) {
  player->AddBrick(13);  // six columns: 3, 2, 2, 2, 2, 2
  EXPECT_EQ(Columns(), (std::vector<int>{3, 2, 2, 2, 2, 2}));
  Brick* last = player->bricks[0].back();
  player->AddBrick(-1);
  EXPECT_EQ(Columns(), (std::vector<int>{2, 2, 2, 2, 2, 2}));
  EXPECT_FALSE(last->Object().ActiveSelf());  // back in the pool, hidden
  player->AddBrick(-1);
  EXPECT_EQ(Columns(), (std::vector<int>{2, 2, 2, 2, 2, 1}));
  player->DeleteAll();
  player->AddBrick(1);
  EXPECT_EQ(Columns(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

// The number of columns comes from the bases found on the car, not from a fixed six.
TEST_F(BrickStackTest, AThreeColumnCarLaysTwoTwoOne) {
  engine::SceneObject& car = engine::Resources::LoadTemplate("Player/Player")->Instantiate(world.scene);
  engine::Transform* bases = car.GetTransform().Find("Car/Model/BrickPoint");
  // The index runs upward over children being destroyed, which works because Destroy() leaves them
  // in place until FlushDestroyed(); if they went at once, the later ones would shift down and be
  // missed.
  for (int i = 3; i < 6; ++i) world.scene.Destroy(bases->Child(i)->Object());
  // Has to come before Init(), which would otherwise still find six bases.
  world.scene.FlushDestroyed();
  Player* three = car.GetComponent<Player>();
  three->Init();
  three->AddBrick(5);
  ASSERT_EQ(three->bricks.size(), 3u);
  EXPECT_EQ(three->bricks[0].size(), 2u);
  EXPECT_EQ(three->bricks[1].size(), 2u);
  EXPECT_EQ(three->bricks[2].size(), 1u);
  three->AddBrick(-1);  // the latest brick sat on column 1
  EXPECT_EQ(three->bricks[1].size(), 1u);
  EXPECT_EQ(three->bricks[2].size(), 1u);
}

TEST_F(BrickStackTest, StackedBricksSitOnTheirAnchorsAndComeBackAtCreationScale) {
  // Twelve bricks put two on each of the six columns, so each column has one pair to compare.
  player->AddBrick(12);
  world.Simulate(1.0f);
  for (const auto& column : player->bricks) {
    for (size_t level = 1; level < column.size(); ++level) {
      const glm::vec3 below = column[level - 1]->GetTransform().Position();
      const glm::vec3 p = column[level]->GetTransform().Position();
      // One level is 0.4 high. Sideways a brick may sit up to 0.1 off in x and 0.05 in z from the
      // one below; the extra 1e-4 allows for float rounding.
      EXPECT_NEAR(p.y - below.y, 0.4f, 0.05f);
      EXPECT_LE(std::abs(p.x - below.x), 0.1f + 1e-4f);
      EXPECT_LE(std::abs(p.z - below.z), 0.05f + 1e-4f);
    }
  }
  Brick* brick = player->bricks[0][0];
  const glm::vec3 scale = brick->GetTransform().LocalScale();
  brick->GetTransform().SetLocalScale(scale * glm::vec3(2, 1, 2));  // laid as a slab
  // Returning to the pool has to undo the stretching, or the brick would come back into a later
  // stack with a slab's width.
  player->DeleteAll();
  EXPECT_EQ(brick->GetTransform().LocalScale(), scale);
  // Kinematic, so gravity and contacts do not move the brick while it is out of use.
  EXPECT_TRUE(brick->MainRigidbody->IsKinematic());
}

// The pool hands out the brick that has been idle longest, and only hands it over: placing and
// showing it is up to the caller.
TEST(ObjectPool, HandsIdleObjectsBackFirstInFirstOut) {
  GameWorld world;
  world.Boot();
  ObjectPool* pool = ObjectPool::Instance();
  Brick* a = pool->GetBrick();
  Brick* b = pool->GetBrick();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->Object().ActiveSelf());  // a new brick comes hidden
  EXPECT_EQ(a->GetTransform().Parent()->Object().Name(), "TiemBase");
  a->GetTransform().SetPosition({3, 4, 5});
  pool->Recycle(a);
  pool->Recycle(b);
  EXPECT_EQ(pool->GetBrick(), a);
  EXPECT_EQ(a->GetTransform().Position(), glm::vec3(3, 4, 5));  // not moved, not shown
  EXPECT_FALSE(a->Object().ActiveSelf());
  EXPECT_EQ(pool->GetBrick(), b);
  // Both returned bricks are out again, so the pool has to supply a different one, not share one
  // in use.
  Brick* c = pool->GetBrick();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}
