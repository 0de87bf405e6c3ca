/*
 * Checks how a body moves under gravity, impulses, drag and code moves, how the kinematic switch
 * and frozen axes hold it, and how a collider's scale, offset and visibility decide what it lands
 * on. Tests build objects with the scene helpers, run the frame loop, then read positions from the
 * transform and speeds from the body. Frames last 0.02 s, one physics step, so expected numbers
 * come from counting steps. The last test builds a bare scene with no physics world.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

class RigidBodyTest : public PhysicsTestScene {
 protected:
  // One unit thick and centred at y = -0.5, so its top is at y = 0 and a unit box rests with its
  // centre at 0.5.
  SceneObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  float Y(SceneObject& o) { return o.GetTransform().Position().y; }
};

// `change` is what the fixed impulse {1, 1, 3} must add to the velocity: impulse over mass, with
// frozen axes zeroed and nothing at all for a kinematic body. Mass 2 gives {0.5, 0.5, 1.5}.
struct ImpulseCase {
  const char* name;
  RigidBodySettings settings;
  glm::vec3 change;
};

class ImpulseTest : public RigidBodyTest, public ::testing::WithParamInterface<ImpulseCase> {};

}  // namespace

TEST_P(ImpulseTest, ChangesTheVelocityByImpulseOverMass) {
  const ImpulseCase& c = GetParam();
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1});
  RigidBody& body = Body(box, c.settings);
  // Five steps of falling give a dynamic body a speed of its own, so the test shows that an
  // impulse adds to the velocity instead of replacing it.
  loop.RunFrames(5, 0.02f);
  const glm::vec3 before = body.Velocity();
  const glm::vec3 position = box.GetTransform().Position();

  body.AddImpulse({1, 1, 3});
  // Read before any step runs: the impulse must show in the velocity at once.
  const glm::vec3 v = body.Velocity();
  EXPECT_NEAR(v.x - before.x, c.change.x, 1e-5f);
  EXPECT_NEAR(v.y - before.y, c.change.y, 1e-5f);
  EXPECT_NEAR(v.z - before.z, c.change.z, 1e-5f);

  // The world moves the box with it: one step of the new velocity plus gravity.
  world.Step();
  const glm::vec3 g = c.settings.kinematic ? glm::vec3(0) : world.Gravity();
  // Gravity enters the velocity before the position moves, hence g * kStep inside the bracket. For
  // the kinematic case both v and g are zero, so the box must stay where it was.
  const glm::vec3 expected = position + (v + g * PhysicsWorld::kStep) * PhysicsWorld::kStep;
  const glm::vec3 moved = box.GetTransform().Position();
  EXPECT_NEAR(moved.x, expected.x, 1e-4f);
  EXPECT_NEAR(moved.y, expected.y, 1e-4f);
  EXPECT_NEAR(moved.z, expected.z, 1e-4f);
}

// `name` becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpulseTest,
    ::testing::Values(ImpulseCase{"OneKilogram", {.mass = 1}, {1, 1, 3}},
                      ImpulseCase{"TwoKilograms", {.mass = 2}, {0.5f, 0.5f, 1.5f}},
                      ImpulseCase{"FrozenX", {.mass = 1, .freezePosition = {true, false, false}}, {0, 1, 3}},
                      ImpulseCase{"Kinematic", {.kinematic = true}, {0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(RigidBodyTest, ADynamicBodyFallsAndACodeMoveTeleportsIt) {
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1});
  Body(box);
  loop.RunFrames(50, 0.02f);
  // Fifty steps of semi-implicit Euler: g·step²·(50·51/2).
  EXPECT_NEAR(Y(box), 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);

  box.GetTransform().SetPosition({5, 20, 0});
  loop.RunFrame(0.02f);
  EXPECT_NEAR(box.GetTransform().Position().x, 5.0f, 1e-4f);
  // A step at the fall speed reached by now, about 10, drops 0.2; a step from rest drops only
  // 0.004. The bounds accept both, but not a box pulled back to its old height near 5.
  EXPECT_GT(Y(box), 19.5f);
  EXPECT_LT(Y(box), 20.0f);  // and it keeps falling from there
}

TEST_F(RigidBodyTest, TheKinematicSwitchWorksAtAnyTime) {
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1});
  RigidBody& body = Body(box);
  loop.RunFrames(10, 0.02f);
  body.SetKinematic(true);
  const float held = Y(box);
  loop.RunFrames(25, 0.02f);
  EXPECT_EQ(Y(box), held);
  EXPECT_EQ(body.Velocity(), glm::vec3(0));

  body.SetKinematic(false);
  loop.RunFrames(25, 0.02f);
  // From rest, 25 steps fall 9.81 * 0.0004 * 325, about 1.28, well past the 0.5 asked for.
  EXPECT_LT(Y(box), held - 0.5f);

  box.SetActive(false);  // switched while hidden, it takes effect when shown
  body.SetKinematic(true);
  box.SetActive(true);
  const float shown = Y(box);
  loop.RunFrames(25, 0.02f);
  EXPECT_EQ(Y(box), shown);
}

// Pooled bricks are made kinematic and turn dynamic when they join the stack.
TEST_F(RigidBodyTest, ABodyMadeKinematicMovesOnceSwitchedToDynamic) {
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1});
  RigidBody& body = Body(box, {.kinematic = true});
  loop.RunFrames(5, 0.02f);
  body.SetKinematic(false);
  body.AddImpulse({0, 0, 3});
  loop.RunFrames(25, 0.02f);
  EXPECT_LT(Y(box), 9.0f);
  EXPECT_LT(body.Velocity().y, -3.0f);
  // Half a second has passed, so z above 1 needs more than 2 units per second: the impulse given
  // right after the switch must not be lost.
  EXPECT_GT(box.GetTransform().Position().z, 1.0f);
}

TEST_F(RigidBodyTest, FrozenPositionAxesDoNotMove) {
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1});
  RigidBody& body = Body(box, {.freezePosition = {false, true, false}});
  // The y part must be ignored along with gravity, while x covers 2 units in the one second run.
  body.SetVelocity({2, 5, 0});
  loop.RunFrames(50, 0.02f);
  EXPECT_FLOAT_EQ(Y(box), 10.0f);
  EXPECT_NEAR(box.GetTransform().Position().x, 2.0f, 1e-3f);
}

// A box landing half over an edge tips over, unless its rotation is frozen.
TEST_F(RigidBodyTest, AFrozenRotationStaysPutWhenTheBoxLandsOnAnEdge) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    SceneObject& ledge = Box("Ledge", {0, 0, 0}, {2, 1, 2});
    // The ledge ends at x = 1 and the box's centre is at 1.2, so it lands on a 0.3 wide strip with
    // its weight beyond the edge.
    SceneObject& box = Box("Box", {1.2f, 2, 0}, {1, 1, 1});
    Body(box, {.freezeRotation = glm::bvec3(frozen)});
    loop.RunFrames(100, 0.02f);
    const float tilt = glm::angle(box.GetTransform().Rotation());
    if (frozen)
      EXPECT_FLOAT_EQ(tilt, 0.0f);
    else
      EXPECT_GT(tilt, 0.2f);
    scene.Destroy(ledge);
    scene.Destroy(box);
    // Both rounds share one scene, so the first ledge and box must be gone before the second pair
    // is built in the same place.
    scene.FlushDestroyed();
  }
}

TEST_F(RigidBodyTest, DragDividesTheVelocityEveryStep) {
  world.SetGravity({0, 0, 0});
  RigidBody& still = Body(Box("NoDrag", {0, 0, 0}, {1, 1, 1}));
  RigidBody& slowed = Body(Box("Drag", {0, 0, 5}, {1, 1, 1}), {.drag = 1.0f});
  still.SetVelocity({10, 0, 0});
  slowed.SetVelocity({10, 0, 0});
  loop.RunFrames(50, 0.02f);
  EXPECT_NEAR(still.Velocity().x, 10.0f, 1e-4f);
  // Each step divides by 1 + drag * step = 1.02, leaving about 3.715. The tolerance is tight
  // enough to reject smooth exponential decay, which would leave 3.679.
  EXPECT_NEAR(slowed.Velocity().x, 10.0f / std::pow(1.02f, 50.0f), 1e-2f);
}

// A ball dropped just beside a shelf misses it, until the shelf (or what it
// hangs under) is scaled wide enough to catch it; the size follows at once.
TEST_F(RigidBodyTest, ScalingAColliderChangesWhatItTouches) {
  struct Case {
    const char* name;
    glm::vec3 shelfScale;
    glm::vec3 parentScale;
    bool caught;
  };
  // The shelf is centred on x = 3. At unit size it starts at 2.5, and the ball, reaching only to
  // 2.1, falls past; three times as wide it starts at 1.5, just under the ball's centre at 1.6.
  for (const Case& c : {Case{"unscaled", {1, 1, 1}, {1, 1, 1}, false}, Case{"wider", {3, 1, 1}, {1, 1, 1}, true},
                        Case{"under a wider parent", {1, 1, 1}, {3, 1, 1}, true}}) {
    SCOPED_TRACE(c.name);
    SceneObject& holder = Object("Holder", {3, 0, 0});
    SceneObject& shelf = Object("Shelf", {3, 0, 0}, &holder.GetTransform());
    shelf.AddComponent<BoxCollider>(glm::vec3(1));
    SceneObject& ball = Object("Ball", {1.6f, 3, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    Body(ball);
    // Lets the world see the shelf at its first size, so the scaling below has to reach a collider
    // already in use.
    loop.RunFrame(0.02f);
    shelf.GetTransform().SetLocalScale(c.shelfScale);
    holder.GetTransform().SetLocalScale(c.parentScale);
    loop.RunFrames(100, 0.02f);
    if (c.caught)
      EXPECT_GT(Y(ball), 0.5f);
    else
      EXPECT_LT(Y(ball), -5.0f);
    scene.Destroy(holder);
    scene.Destroy(ball);
    scene.FlushDestroyed();
  }
}

TEST_F(RigidBodyTest, AColliderCentreOffsetsTheShapeFromTheBody) {
  Floor();
  SceneObject& box = Object("Box", {0, 5, 0});
  box.AddComponent<BoxCollider>(glm::vec3(1), ColliderSettings{.center = {0, -1, 0}});
  // Without the freeze the box could tip on landing, and its origin would no longer be straight
  // above the shape.
  Body(box, {.freezeRotation = glm::bvec3(true)});
  loop.RunFrames(150, 0.02f);
  EXPECT_NEAR(Y(box), 1.5f, 0.05f);  // the shape rests on the floor, a unit above the origin
}

TEST_F(RigidBodyTest, AHiddenFloorCatchesNothing) {
  SceneObject& floor = Floor();
  floor.SetActive(false);
  SceneObject& box = Box("Box", {0, 2, 0}, {1, 1, 1});
  Body(box);
  loop.RunFrames(40, 0.02f);
  EXPECT_LT(Y(box), 0.0f);

  // By now the box has sunk to about -1.2, inside the space the floor takes up, so it is lifted
  // clear before the floor returns.
  box.GetTransform().SetPosition({0, 2, 0});
  floor.SetActive(true);
  loop.RunFrames(100, 0.02f);
  EXPECT_NEAR(Y(box), 0.5f, 0.05f);
}

TEST(RigidBodyWithoutWorldTest, SaysWhatIsMissingOnceAndDoesNothing) {
  LogCapture log;
  Scene scene;
  SceneObject& box = scene.CreateObject("Box");
  auto& body = box.AddComponent<RigidBody>();
  // Hiding and showing the box, like the impulse after it, gives the body another chance to
  // complain; the count must still be one.
  box.SetActive(false);
  box.SetActive(true);
  body.AddImpulse({1, 0, 0});
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "physics: \"Box\" has a RigidBody but its scene has no PhysicsWorld; add one before the body"),
            1);
}
