#include "tests/engine/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {
class PhysicsWorldTest : public PhysicsTestScene {};
}  // namespace

TEST_F(PhysicsWorldTest, StepsAFiftiethOfASecondWhateverTheFrameRate) {
  struct Case {
    int fps;
    std::uint64_t stepsInOneSecond;
  };
  for (const Case& c : {Case{20, 50}, Case{30, 50}, Case{50, 50}, Case{60, 50}, Case{144, 50}, Case{240, 50}}) {
    SCOPED_TRACE(c.fps);
    const std::uint64_t before = world.StepCount();
    loop.RunFrames(c.fps, 1.0f / static_cast<float>(c.fps));
    EXPECT_NEAR(static_cast<double>(world.StepCount() - before), static_cast<double>(c.stepsInOneSecond), 1.0);
  }
}

TEST_F(PhysicsWorldTest, ALongFrameRunsAtMostAFewStepsAndDropsTheRest) {
  loop.RunFrame(1.0f);
  EXPECT_EQ(world.StepCount(), static_cast<std::uint64_t>(PhysicsWorld::kMaxStepsPerFrame));
  loop.RunFrame(0.02f);  // nothing of the long frame was kept for later
  EXPECT_EQ(world.StepCount(), static_cast<std::uint64_t>(PhysicsWorld::kMaxStepsPerFrame) + 1);
}

// A kinematic body moved once in a frame of two steps goes half way in each,
// so what hangs on it feels its real speed.
TEST_F(PhysicsWorldTest, AKinematicMoveIsSpreadOverTheFramesSteps) {
  SceneObject& car = Box("Car", {0, 0, 0}, {1, 1, 1});
  RigidBody& body = Body(car, {.kinematic = true});
  loop.RunFrame(0.02f);
  body.MovePosition({0, 0, 2.8f});
  loop.RunFrame(0.04f);
  EXPECT_NEAR(body.Velocity().z, 70.0f, 1e-2f);
}
