#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/MainUI.h"
#include "tests/support/ScriptedPointer.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using testing_support::GameWorld;
using testing_support::ScriptedPointer;

namespace {

class DrivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot();
    world.Simulate(3.7f);  // boot screen, then the main screen with the starting stack
    manager = SceneManger::Instance();
    player = manager->Player;
    model = player->GetTransform().Find("Car")->Child(0);
  }
  // The play button, tapped through the pointer.
  void StartRun() {
    auto* main = GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle);
    testing_support::ClickButton(world, *main, "PlayBut");
    ASSERT_TRUE(player->IsPlay);
    manager->RenItem();  // these runs are about driving: no gate may stall them
  }

  GameWorld world;
  SceneManger* manager = nullptr;
  Player* player = nullptr;
  engine::Transform* model = nullptr;
  ScriptedPointer pointer;
};

}  // namespace

TEST_F(DrivingTest, SpeedRisesOneUnitPerSecondFromFiftyToTheCapOfSeventy) {
  StartRun();
  struct Case {
    float seconds;
    float speed;
  };
  float elapsed = 0;
  // Speed is 50 plus the seconds driven, so 20 s gives exactly 70, and the row at 25 s shows that
  // it stays there.
  for (const Case& c : {Case{1, 51}, Case{5, 55}, Case{10, 60}, Case{20, 70}, Case{25, 70}}) {
    // Case times count from the start of the run, so the difference is simulated: the row for 5 s
    // runs 4 s more after the row for 1 s.
    world.Simulate(c.seconds - elapsed);
    elapsed = c.seconds;
    EXPECT_NEAR(player->Speed, c.speed, 0.05f) << "after " << c.seconds << " s";
  }
}

TEST_F(DrivingTest, TheFloorOfThirtyLiftsASlowSpeed) {
  StartRun();
  player->Speed = 10;
  world.Frame();
  // One frame's gain on 10 would still be far below 30, so this value can come from the floor
  // alone.
  EXPECT_FLOAT_EQ(player->Speed, 30.0f);
}

TEST_F(DrivingTest, TheBodyTravelsTheIntegralOfTheSpeed) {
  StartRun();
  world.Simulate(10);
  // 50 → 60 over 10 s: 550 units, give or take a frame's worth.
  EXPECT_NEAR(player->GetTransform().Position().z, 550.0f, 1.5f);
  EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 0.0f);
}

TEST_F(DrivingTest, DragSteersTheModelNextFrameAndClampsAtNine) {
  StartRun();
  pointer.Press({300, 500});
  world.Frame();
  EXPECT_FLOAT_EQ(model->Position().x, 0.0f);  // the press frame moves nothing

  pointer.MoveTo({340, 500});
  world.Frame();
  EXPECT_NEAR(model->Position().x, 40 * GameWorld::kFrame * 1.5f, 1e-4f);

  // The sixty drags end at 340 + 40 × 60 = 2740, so the later move to 2700 is 40 pixels back. Drag
  // beyond the limit must not be stored up, or that move would leave the model at 9.
  for (int i = 0; i < 60; ++i) {
    pointer.MoveTo({340.0f + 40.0f * static_cast<float>(i + 1), 500});
    world.Frame();
  }
  EXPECT_FLOAT_EQ(model->Position().x, 9.0f);
  pointer.MoveTo({2700, 500});  // moving back shifts it at once
  world.Frame();
  EXPECT_LT(model->Position().x, 9.0f);
  EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 0.0f);  // only the model steers
}

// A drag is measured in screen heights: the same share of the screen moves the
// car as far at any frame rate and pixel density, as far as 40 pixels of a
// 960-pixel-tall screen did at 60 frames a second.
TEST_F(DrivingTest, TheSameDragSteersAsFarAtAnyFrameRateAndDensity) {
  StartRun();
  const int width = engine::Screen::Width(), height = engine::Screen::Height();
  struct Case {
    float dt;
    int height;  // pixels; the drag is 40 pixels of a 960-pixel-tall screen, scaled
  };
  for (const Case& c : {Case{1.0f / 60, 960}, Case{1.0f / 30, 960}, Case{1.0f / 120, 960}, Case{1.0f / 60, 2532},
                        Case{1.0f / 120, 844}, Case{0.1f, 1688}}) {
    engine::Screen::SetSize(c.height * 9 / 16, c.height);
    model->SetPosition({0, model->Position().y, model->Position().z});
    const float scale = static_cast<float>(c.height) / 960.0f;
    pointer.Press({100 * scale, 500 * scale});
    world.Frame(c.dt);
    pointer.MoveTo({140 * scale, 500 * scale});
    world.Frame(c.dt);
    EXPECT_NEAR(model->Position().x, 40 * GameWorld::kFrame * 1.5f, 1e-4f) << c.dt << " s, " << c.height << " px";
    pointer.Release();
    world.Frame(c.dt);
  }
  engine::Screen::SetSize(width, height);
}

TEST_F(DrivingTest, AHeldStillPointerMovesNothingWhateverTheFrameTime) {
  StartRun();
  pointer.Press({300, 500});
  world.Frame();
  for (float dt : {1.0f / 240, 1.0f / 30, 0.1f}) {
    world.Frame(dt);
    EXPECT_FLOAT_EQ(model->Position().x, 0.0f) << dt;
  }
}

TEST_F(DrivingTest, ContinueKeepsTheSpeedAndShowResetsThePose) {
  StartRun();
  world.Simulate(5);
  player->IsPlay = false;
  const float speed = player->Speed;
  player->Continue();
  EXPECT_TRUE(player->IsPlay);
  EXPECT_FLOAT_EQ(player->Speed, speed);

  // Steering and heading are both disturbed first, so that Show has something to reset.
  model->SetPosition({7, 0, 0});
  player->GetTransform().SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  player->Show();
  EXPECT_EQ(player->GetTransform().Position(), manager->pointStart);
  EXPECT_EQ(model->Position(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(player->Speed, 50.0f);
  EXPECT_NEAR(glm::dot(player->GetTransform().Forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(DrivingTest, TheCameraRidesWithTheBodyOnceTheRunStarts) {
  auto* camera = world.scene.MainCamera();
  ASSERT_NE(camera, nullptr);
  // Taken before the run starts, so a jump of the camera at the start would show as well.
  const glm::vec3 offset = camera->GetTransform().Position() - player->GetTransform().Position();
  StartRun();
  world.Simulate(3);
  EXPECT_NEAR(glm::distance(camera->GetTransform().Position() - player->GetTransform().Position(), offset), 0.0f,
              1e-3f);
}
