#include <algorithm>
#include <vector>

#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

constexpr float kBrick = 0.4f;
const HingeJointSettings kHinge{.anchor = {0, -kBrick / 2, 0}, .axis = {1, 0, 0}};

// What the game does to every stacked brick each frame: stop it, and keep it
// within ±0.1 sideways and ±0.05 along the track of the brick below.
struct Hold : Component {
  Transform* below = nullptr;
  void Update() override {
    Object().GetComponent<RigidBody>()->SetVelocity(glm::vec3(0));
    const glm::vec3 b = below->Position();
    glm::vec3 p = GetTransform().Position();
    const glm::vec3 held(std::clamp(p.x, b.x - 0.1f, b.x + 0.1f), p.y, std::clamp(p.z, b.z - 0.05f, b.z + 0.05f));
    if (held != p) GetTransform().SetPosition(held);
  }
};

class HingeJointTest : public PhysicsTestScene {
 protected:
  // A column of bricks with frozen rotation, each hinged about x to the one
  // below, the bottom one to a kinematic base.
  void Column(int count, bool held, glm::vec3 baseVelocity = glm::vec3(0)) {
    SceneObject& base = Object("Base", {0, 2, 0});
    RigidBody* below = &Body(base, {.kinematic = true});
    if (baseVelocity != glm::vec3(0)) base.AddComponent<Driver>(baseVelocity);
    for (int i = 0; i < count; ++i) {
      SceneObject& brick = Box("Brick" + std::to_string(i), {0, 2 + kBrick * i, 0}, glm::vec3(kBrick));
      RigidBody& body = Body(brick, {.mass = 1, .freezeRotation = glm::bvec3(true)});
      brick.AddComponent<HingeJoint>(kHinge).SetConnectedBody(below);
      if (held) brick.AddComponent<Hold>().below = &below->GetTransform();
      bricks.push_back(&brick);
      below = &body;
    }
  }
  static float PivotGap(const HingeJoint& joint) {
    const glm::vec3 a = joint.GetTransform().TransformPoint(joint.Anchor());
    const glm::vec3 b = joint.ConnectedBody()->GetTransform().TransformPoint(joint.ConnectedAnchor());
    return glm::length(a - b);
  }
  float Y(int brick) const { return bricks[static_cast<size_t>(brick)]->GetTransform().Position().y; }
  HingeJoint& Joint(int brick) const { return *bricks[static_cast<size_t>(brick)]->GetComponent<HingeJoint>(); }

  std::vector<SceneObject*> bricks;
};

class StackTest : public HingeJointTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// The game's stack on a car at 70 units/s, its hold run in the per-frame
// update (after physics) at the frame rates a phone runs at.
TEST_P(StackTest, A25BrickColumnOnAMovingCarStaysUpFor30Seconds) {
  const int fps = GetParam();
  Column(25, true, {0, 0, 70});
  const float rest = Y(24);
  float lowestTop = rest;
  float widestGap = 0.0f;
  const int frames = 30 * fps;
  for (int f = 0; f < frames; ++f) {
    loop.RunFrame(1.0f / static_cast<float>(fps));
    lowestTop = std::min(lowestTop, Y(24));
    for (int i = 0; i < 25; ++i)
      if (Joint(i).IsConnected()) widestGap = std::max(widestGap, PivotGap(Joint(i)));
  }
  EXPECT_GT(bricks[0]->GetTransform().Position().z, 2000.0f);
  EXPECT_LT(rest - lowestTop, 0.7f);
  EXPECT_LT(widestGap, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, StackTest, ::testing::Values(20, 30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(HingeJointTest, TheConnectedAnchorIsWhereThePivotLayOnTheBodyBelow) {
  Column(2, false);
  loop.RunFrame(0.02f);
  EXPECT_TRUE(Joint(1).IsConnected());
  const glm::vec3 a = Joint(1).ConnectedAnchor();
  EXPECT_NEAR(a.x, 0.0f, 1e-5f);
  EXPECT_NEAR(a.y, kBrick / 2, 1e-5f);
  EXPECT_NEAR(a.z, 0.0f, 1e-5f);
}

TEST_F(HingeJointTest, DisconnectingLetsTheColumnFallAndReconnectingHoldsItAgain) {
  Column(2, false);
  const float rest = Y(0);
  loop.RunSeconds(1.0f, 0.02f);
  EXPECT_NEAR(Y(0), rest, 0.05f);

  Joint(0).SetConnectedBody(nullptr);
  loop.RunSeconds(0.5f, 0.02f);
  EXPECT_FALSE(Joint(0).IsConnected());
  EXPECT_LT(Y(0), rest - 1.0f);
  EXPECT_NEAR(Y(1) - Y(0), kBrick, 0.05f);  // the one above still hangs on it

  for (int i = 0; i < 2; ++i) {
    bricks[static_cast<size_t>(i)]->GetTransform().SetPosition({0, rest + kBrick * i, 0});
    bricks[static_cast<size_t>(i)]->GetComponent<RigidBody>()->SetVelocity(glm::vec3(0));
  }
  Joint(0).SetConnectedBody(scene.Find("Base")->GetComponent<RigidBody>());
  loop.RunSeconds(1.0f, 0.02f);
  EXPECT_NEAR(Y(0), rest, 0.05f);
}

// The throw at the finish: off the hinge, dynamic, an impulse; the joint
// component is destroyed, and a fresh one is added to the brick later.
TEST_F(HingeJointTest, DestroyingTheJointFreesTheBrickAndANewJointHoldsItAgain) {
  Column(2, false);
  loop.RunSeconds(0.5f, 0.02f);
  SceneObject& top = *bricks[1];
  RigidBody& body = *top.GetComponent<RigidBody>();
  HingeJoint& old = Joint(1);
  old.SetConnectedBody(nullptr);
  top.DestroyComponent(old);
  body.AddImpulse({0, 1, 3});
  EXPECT_NEAR(body.Velocity().z, 3.0f, 1e-4f);
  loop.RunSeconds(1.0f, 0.02f);
  EXPECT_EQ(top.GetComponent<HingeJoint>(), nullptr);
  EXPECT_GT(top.GetTransform().Position().z, 2.5f);

  top.GetTransform().SetPosition({0, 2 + kBrick, 0});
  body.SetVelocity(glm::vec3(0));
  HingeJoint& fresh = top.AddComponent<HingeJoint>(HingeJointSettings{kHinge.anchor, kHinge.axis, 5.0f});
  fresh.SetConnectedBody(bricks[0]->GetComponent<RigidBody>());
  loop.RunSeconds(1.0f, 0.02f);
  EXPECT_TRUE(fresh.IsConnected());
  EXPECT_NEAR(Y(1), 2 + kBrick, 0.05f);
  EXPECT_FLOAT_EQ(fresh.MassScale(), 5.0f);
}

// A column hung from a kinematic body is carried: while it hangs it meets no
// trigger and no collider; let go, it is an ordinary body again.
TEST_F(HingeJointTest, AHangingColumnMeetsNothingUntilItLetsGo) {
  Column(3, false);
  auto& counter = Trigger("Zone", {0, 2.4f, 0}, glm::vec3(2)).AddComponent<EntryCounter>();
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  loop.RunSeconds(0.5f, 0.02f);
  EXPECT_EQ(counter.count, 0);
  EXPECT_NEAR(Y(0), 2.0f, 0.05f);

  Joint(0).SetConnectedBody(nullptr);
  loop.RunSeconds(2.0f, 0.02f);
  EXPECT_EQ(counter.count, 3);                  // each brick, once
  EXPECT_NEAR(Y(0), kBrick / 2, 0.05f);         // on the ground
  EXPECT_NEAR(Y(2) - Y(0), 2 * kBrick, 0.05f);  // the two above still hang on it
}

TEST_F(HingeJointTest, DestroyingTheConnectedBodyDisconnectsTheJoint) {
  Column(2, false);
  loop.RunSeconds(0.5f, 0.02f);
  scene.Destroy(*bricks[0]);
  loop.RunSeconds(0.5f, 0.02f);
  EXPECT_EQ(Joint(1).ConnectedBody(), nullptr);
  EXPECT_FALSE(Joint(1).IsConnected());
  EXPECT_LT(Y(1), 2.0f);
}

TEST_F(HingeJointTest, AHiddenBrickLetsGoAndHangsOnAgainWhenShown) {
  Column(2, false);
  loop.RunSeconds(0.5f, 0.02f);
  bricks[0]->SetActive(false);
  loop.RunSeconds(0.5f, 0.02f);
  EXPECT_FALSE(Joint(1).IsConnected());
  EXPECT_LT(Y(1), 2.0f);

  bricks[1]->GetTransform().SetPosition({0, 2 + kBrick, 0});
  bricks[1]->GetComponent<RigidBody>()->SetVelocity(glm::vec3(0));
  bricks[0]->SetActive(true);
  loop.RunSeconds(0.5f, 0.02f);
  EXPECT_TRUE(Joint(1).IsConnected());
  EXPECT_NEAR(Y(1), 2 + kBrick, 0.05f);
}

// A box hung by an edge off its centre would swing about z; the hinge about x
// holds it. That must still be so when the box could not turn at first
// (kinematic) and becomes free once connected.
TEST_F(HingeJointTest, TheAxisHoldsOnceABodyThatCouldNotTurnCanTurn) {
  for (bool startKinematic : {false, true}) {
    SCOPED_TRACE(startKinematic);
    SceneObject& base = Object("Base" + std::to_string(startKinematic), {0, 5, 0});
    RigidBody& below = Body(base, {.kinematic = true});
    SceneObject& box = Box("Box", {0, 4, 0}, glm::vec3(1));
    RigidBody& body = Body(box, {.mass = 1, .kinematic = startKinematic});
    box.AddComponent<HingeJoint>(HingeJointSettings{.anchor = {0.5f, 0.5f, 0}, .axis = {1, 0, 0}})
        .SetConnectedBody(&below);
    loop.RunFrames(2, 0.02f);
    body.SetKinematic(false);
    loop.RunFrames(50, 0.02f);
    const glm::vec3 p = box.GetTransform().Position();
    EXPECT_NEAR(p.x, 0.0f, 0.02f);
    EXPECT_NEAR(p.y, 4.0f, 0.02f);
    EXPECT_NEAR(glm::angle(box.GetTransform().Rotation()), 0.0f, 0.02f);
    scene.Destroy(box);
    scene.Destroy(base);
    scene.FlushDestroyed();
  }
}
