/*
 * Boots the game, starts a run with the play button and measures on screen what the player sees.
 * The fixture turns mesh and label corners into pixel boxes through the run's camera, and the
 * framing tests compare those boxes with the screen edges, the gate boards and each other. Other
 * tests read the colour and alpha of the count label, or call its tier function directly. Every
 * measurement follows some simulated frames, because a changed brick count, position or screen
 * size has to be played out before it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/player/CountLabel.h"
#include "game/player/Player.h"
#include "game/ui/MainUI.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using testing_support::GameWorld;

namespace {

// Starts inside out, so the first point added sets both corners. A box that gets no point keeps
// min at 1e9 and max at -1e9.
struct ScreenBox {
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
  void Add(glm::vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// What the player sees of the car and its stack: the run's camera on a phone
// of each shape, the car steered to either limit, the stack at its tallest.
class FramingTest : public ::testing::Test {
 protected:
  // The pointers are looked up after the boot and belong to the world. A failed assertion here
  // keeps the test body from running with a null camera or without a run.
  void SetUp() override {
    world.Boot();
    world.Simulate(3.7f);
    manager = SceneManger::Instance();
    player = manager->Player;
    model = player->GetTransform().Find("Car")->Child(0);
    camera = dynamic_cast<engine::Camera*>(world.scene.MainCamera());
    ASSERT_NE(camera, nullptr);
    auto* main = GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle);
    testing_support::ClickButton(world, *main, "PlayBut");
    ASSERT_TRUE(player->IsPlay);
  }
  // The screen size is shared by the whole process, so a size set by one test would otherwise
  // carry over to the next.
  void TearDown() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

  // Moves the model sideways, keeping its height and depth, then runs 0.2 s of frames so that
  // whatever follows the car is up to date before it is measured.
  void Steer(float x) {
    model->SetPosition({x, model->Position().y, model->Position().z});
    world.Simulate(0.2f);
  }
  // Every corner of every shown mesh under `object` (the car's model, a brick), on screen.
  ScreenBox Project(engine::SceneObject& object) {
    ScreenBox box;
    AddMeshes(object, box);
    return box;
  }
  // An inactive object hides its whole subtree. Each mesh is taken to fill the unit cube around
  // its origin, so the eight corners at ±0.5 go through the object's matrix to the world and then
  // to the screen.
  void AddMeshes(engine::SceneObject& object, ScreenBox& box) {
    if (!object.ActiveSelf()) return;
    if (object.GetComponent<engine::MeshRenderer>()) {
      const glm::mat4 m = object.GetTransform().LocalToWorld();
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f})
            box.Add(glm::vec2(camera->WorldToScreenPoint(glm::vec3(m * glm::vec4(x, y, z, 1)))));
    }
    for (const auto& child : object.Children()) AddMeshes(*child, box);
  }
  // Joins the boxes of the bricks in all columns. Each brick needs a shown mesh: the inside-out
  // box of a hidden one would stretch the result to ±1e9.
  ScreenBox Stack() {
    ScreenBox box;
    for (const auto& column : player->bricks)
      for (Brick* brick : column) {
        const ScreenBox b = Project(brick->Object());
        box.Add(b.min);
        box.Add(b.max);
      }
    return box;
  }
  // Measures the label's layout rectangle rather than its glyphs. All four corners are projected,
  // since perspective or a turn can make any of them the outermost.
  ScreenBox Label() {
    auto* rect = player->BrickText->Object().GetComponent<engine::RectTransform>();
    const engine::RectTransform::Rect r = rect->LocalRect();
    const glm::mat4 m = player->BrickText->GetTransform().LocalToWorld();
    ScreenBox box;
    for (glm::vec2 c : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)})
      box.Add(glm::vec2(camera->WorldToScreenPoint(glm::vec3(m * glm::vec4(c, 0, 1)))));
    return box;
  }

  GameWorld world;
  SceneManger* manager = nullptr;
  Player* player = nullptr;
  engine::Transform* model = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace

TEST_F(FramingTest, TheCarAndATallStackStayOnScreenAtBothSteeringLimitsOnEveryScreenShape) {
  manager->RenItem();
  // 200 is beyond the 150 bricks that are shown, so the stack stands at its full height.
  player->AddBrick(200);
  // Tall phones to wide desktop windows; the bottom 16 % is the banner's.
  for (glm::ivec2 size : {glm::ivec2(540, 1260), glm::ivec2(540, 960), glm::ivec2(1000, 560), glm::ivec2(1260, 540)}) {
    engine::Screen::SetSize(size.x, size.y);
    for (float x : {-9.0f, 0.0f, 9.0f}) {
      Steer(x);
      const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) + " at x = " + std::to_string(x);
      const glm::vec2 screen(size);
      // A share of the width, so it scales with the shape: 16.2 pixels at 540 wide, 37.8 at 1260.
      const float margin = 0.03f * screen.x;
      const ScreenBox car = Project(model->Object());
      EXPECT_GT(car.min.x, margin) << where;
      EXPECT_LT(car.max.x, screen.x - margin) << where;
      // Screen y grows upwards, so the banner's strip is the low end: on a screen 960 high the car
      // has to start above 153.6.
      EXPECT_GT(car.min.y, 0.16f * screen.y) << where << ": behind the banner";
      const ScreenBox label = Label();
      EXPECT_GT(label.min.x, 0.0f) << where;
      EXPECT_LT(label.max.x, screen.x) << where;
      EXPECT_LT(label.max.y, screen.y) << where;
      // One percent of the height is allowed as overlap, which is 9.6 pixels at 960.
      EXPECT_GT(label.min.y, Stack().max.y - 0.01f * screen.y) << where << ": the label sinks into the stack";
    }
  }
}

TEST_F(FramingTest, TheCountRidesOverTheStackAtEveryHeight) {
  player->IsPlay = false;  // standing before the first gates
  float lastBottom = -1e9f;
  for (int count : {20, 80, 150}) {
    // AddBrick takes a change, not a total, so the difference from the current sum is passed:
    // going from 20 to 80 adds 60.
    player->AddBrick(count - player->BrickSum);
    world.Simulate(0.5f);
    const ScreenBox stack = Stack(), label = Label();
    EXPECT_GT(label.min.y, stack.max.y) << count << " bricks";
    EXPECT_GT(label.min.y, lastBottom) << count << " bricks: the label did not rise with the stack";
    lastBottom = label.min.y;
  }
  // The stack at its tallest stays below the next pair of gates' boards.
  ItemScript* next = nullptr;
  // Picks the nearest gate more than 30 units ahead. With the player at 0 and gates at 20, 50 and
  // 90, it is the one at 50.
  for (ItemScript* gate : manager->itemScripts)
    if (gate->GetTransform().Position().z > player->GetTransform().Position().z + 30 &&
        (!next || gate->GetTransform().Position().z < next->GetTransform().Position().z))
      next = gate;
  ASSERT_NE(next, nullptr);
  // The board's lower edge is taken as one world unit below the centre of its canvas.
  const float boardBottom =
      camera->WorldToScreenPoint(next->GetTransform().Find("Canvas")->Position() - glm::vec3(0, 1, 0)).y;
  EXPECT_LT(Stack().max.y, boardBottom);
}

TEST_F(FramingTest, ACountChangePopsGreenForAGainAndRedForALossThenSettlesWhite) {
  manager->RenItem();  // no gate ahead to show through the pill
  const glm::vec4 white = player->BrickText->Color();
  player->AddBrick(5);
  // One frame is enough for the tint to show; the wait further down outlasts the pop by 0.05 s,
  // after which the colour has to equal the starting one exactly.
  world.Frame();
  EXPECT_GT(player->BrickText->Color().g, player->BrickText->Color().r) << "a gain is tinted green";
  world.Simulate(CountLabel::kPopSeconds + 0.05f);
  EXPECT_EQ(player->BrickText->Color(), white);
  player->AddBrick(-3);
  world.Frame();
  EXPECT_GT(player->BrickText->Color().r, player->BrickText->Color().g) << "a loss is tinted red";
  world.Simulate(CountLabel::kPopSeconds + 0.05f);
  EXPECT_EQ(player->BrickText->Color(), white);
}

// Past the 150 shown bricks the pill grows by tier, one for each doubling.
TEST(CountLabelTier, OneTierForEachDoublingPastTheShownCap) {
  // The limits are 150, 300, 600 and 1200, each still belonging to the lower tier. Tier 4 is the
  // last, and the largest int checks that the doubling ends there without overflowing.
  const std::pair<int, int> cases[] = {{0, 0},   {150, 0},  {151, 1},  {300, 1},    {301, 2},       {600, 2},
                                       {601, 3}, {1200, 3}, {1201, 4}, {100000, 4}, {2147483647, 4}};
  for (const auto& [count, tier] : cases) EXPECT_EQ(CountLabel::Tier(count), tier) << count;
}

// Driving up to a gate, the pill over the stack would sit over its board: it shows the board
// through itself until the gate is passed, and is solid again in the open.
TEST_F(FramingTest, AGateJustAheadShowsThroughThePill) {
  ItemScript* next = nullptr;
  // The gate with the smallest z is the first on the track.
  for (ItemScript* gate : manager->itemScripts)
    if (!next || gate->GetTransform().Position().z < next->GetTransform().Position().z) next = gate;
  ASSERT_NE(next, nullptr);
  player->IsPlay = false;
  const glm::vec3 gate = next->GetTransform().Position();
  // Ten units before the gate the pill has to be see-through, and sixty units before it fully
  // solid again; 0.3 s of frames leaves time for the fade each way.
  player->GetTransform().SetPosition({0, player->GetTransform().Position().y, gate.z - 10.0f});
  world.Simulate(0.3f);
  EXPECT_LT(player->BrickText->Color().a, 0.5f);
  player->GetTransform().SetPosition({0, player->GetTransform().Position().y, gate.z - 60.0f});
  world.Simulate(0.3f);
  EXPECT_EQ(player->BrickText->Color().a, 1.0f);
}
