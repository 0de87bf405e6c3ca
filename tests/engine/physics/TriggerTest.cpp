#include <tuple>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

class TriggerTest : public PhysicsTestScene {
 protected:
  // A 1-unit-thick gate across the +z path of a 1×1×1 kinematic car.
  SceneObject& Gate(float z = 10.0f) {
    SceneObject& gate = Trigger("Gate", {0, 0, z}, {4, 4, 1});
    gate.AddComponent<EntryCounter>();
    return gate;
  }
  SceneObject& Car(glm::vec3 start, glm::vec3 velocity, int layer = 0) {
    SceneObject& car = Box("Car", start, {1, 1, 1}, {.layer = layer});
    Body(car, {.kinematic = true});
    car.AddComponent<Driver>(velocity);
    return car;
  }
  static int Entries(SceneObject& o) { return o.GetComponent<EntryCounter>()->count; }
};

class TriggerSpeedTest : public TriggerTest, public ::testing::WithParamInterface<std::tuple<float, int, bool>> {};

}  // namespace

// However far the car jumps in one frame, its sweep crosses the gate once;
// a gate switched off never fires.
TEST_P(TriggerSpeedTest, AKinematicBodyEntersAThinTriggerExactlyOnce) {
  const auto [speed, fps, gateOn] = GetParam();
  SceneObject& gate = Gate();
  gate.GetComponent<BoxCollider>()->SetEnabled(gateOn);
  SceneObject& car = Car({0, 0, -5}, {0, 0, speed});

  const float dt = 1.0f / static_cast<float>(fps);
  while (car.GetTransform().Position().z < 40.0f) loop.RunFrame(dt);
  loop.RunFrames(10, dt);  // the last moves reach the world

  EXPECT_EQ(Entries(gate), gateOn ? 1 : 0);
  if (gateOn) {
    EXPECT_EQ(gate.GetComponent<EntryCounter>()->last, car.GetComponent<BoxCollider>());
  }
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndFrameRates, TriggerSpeedTest,
                         ::testing::Combine(::testing::Values(50.0f, 70.0f, 548.0f, 1000.0f),
                                            ::testing::Values(20, 30, 60, 144, 240), ::testing::Bool()),
                         [](const auto& info) {
                           return "speed" + std::to_string(static_cast<int>(std::get<0>(info.param))) + "_fps" +
                                  std::to_string(std::get<1>(info.param)) + (std::get<2>(info.param) ? "_on" : "_off");
                         });

TEST_F(TriggerTest, StayingFiresNothingAndLeavingThenEnteringFiresAgain) {
  SceneObject& gate = Gate(0.0f);
  SceneObject& car = Box("Car", {0, 0, -5}, {1, 1, 1});
  RigidBody& body = Body(car, {.kinematic = true});

  body.MovePosition({0, 0, 0});
  loop.RunFrames(50, 0.02f);  // a second inside
  EXPECT_EQ(Entries(gate), 1);

  body.MovePosition({0, 0, 5});
  loop.RunFrames(5, 0.02f);
  body.MovePosition({0, 0, 0});
  loop.RunFrames(5, 0.02f);
  EXPECT_EQ(Entries(gate), 2);
}

TEST_F(TriggerTest, ASwitchedOffTriggerCanFireAgainOnceSwitchedOn) {
  SceneObject& gate = Gate(0.0f);
  auto& gateCollider = *gate.GetComponent<BoxCollider>();
  Body(Box("Car", {0, 0, 0}, {1, 1, 1}), {.kinematic = true});
  loop.RunFrames(2, 0.02f);
  ASSERT_EQ(Entries(gate), 1);

  gateCollider.SetEnabled(false);
  loop.RunFrames(2, 0.02f);
  gateCollider.SetEnabled(true);  // the car is still inside: that is a new entry
  loop.RunFrames(2, 0.02f);
  EXPECT_EQ(Entries(gate), 2);
}

TEST_F(TriggerTest, EveryComponentOfTheTriggersObjectHearsTheEntry) {
  SceneObject& gate = Gate(0.0f);
  auto& second = gate.AddComponent<EntryCounter>();
  SceneObject& car = Box("Car", {0, 0, 0}, {1, 1, 1});
  Body(car, {.kinematic = true});
  auto& carCounter = car.AddComponent<EntryCounter>();
  loop.RunFrames(3, 0.02f);
  EXPECT_EQ(Entries(gate), 1);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(carCounter.count, 0);  // the one entering is told nothing
}

// Two gates of a pair side by side: the car touches both in one step, and the
// first one's hook switches the other off, which then must not fire.
TEST_F(TriggerTest, AHookThatSwitchesOffAnotherTriggerStopsItsPendingEntry) {
  struct DisarmPartner : Component {
    Collider* partner = nullptr;
    void OnTriggerEnter(Collider&) override { partner->SetEnabled(false); }
  };
  SceneObject& left = Trigger("Left", {-1, 0, 0}, {2, 4, 1});
  SceneObject& right = Trigger("Right", {1, 0, 0}, {2, 4, 1});
  left.AddComponent<EntryCounter>();
  right.AddComponent<EntryCounter>();
  left.AddComponent<DisarmPartner>().partner = right.GetComponent<BoxCollider>();
  right.AddComponent<DisarmPartner>().partner = left.GetComponent<BoxCollider>();
  Car({0, 0, -5}, {0, 0, 70});
  loop.RunSeconds(1.0f, 1.0f / 60);
  EXPECT_EQ(Entries(left) + Entries(right), 1);
}

TEST_F(TriggerTest, LayersDecideWhoEntersWhichTrigger) {
  CollisionLayers::SetCurrent(CollisionLayers::FromJson(
      nlohmann::json::parse(
          R"({"layers": ["Default", "Car", "Brick", "Gate"], "collisions": [["Car", "Gate"], ["Brick", "Brick"]]})"),
      "test"));
  SceneObject& gate = Trigger("Gate", {0, 0, 10}, {4, 4, 1}, 3);
  gate.AddComponent<EntryCounter>();
  SceneObject& car = Car({0, 0, -5}, {0, 0, 70}, 1);
  Car({0, 2, -5}, {0, 0, 70}, 2);  // a brick riding along
  loop.RunSeconds(1.0f, 1.0f / 60);
  EXPECT_EQ(Entries(gate), 1);
  EXPECT_EQ(gate.GetComponent<EntryCounter>()->last, car.GetComponent<BoxCollider>());
}

// Objects take their place among their layer's others only when something
// that meets the layer looks for them: a trigger moved onto a body that drove
// off while nothing watched finds it where it is now, not where it started.
TEST_F(TriggerTest, ATriggerMovedOntoABodyFindsItWhereItDroveTo) {
  CollisionLayers::SetCurrent(CollisionLayers::FromJson(
      nlohmann::json::parse(R"({"layers": ["Default", "Brick", "Gate"], "collisions": [["Brick", "Gate"]]})"), "test"));
  SceneObject& gate = Trigger("Gate", {0, 0, -50}, {4, 4, 1}, 2);
  gate.AddComponent<EntryCounter>();
  SceneObject& brick = Car({20, 0, 0}, {0, 0, 10}, 1);
  loop.RunSeconds(1.0f, 1.0f / 60);
  brick.GetComponent<Driver>()->velocity = glm::vec3(0.0f);
  loop.RunFrames(3, 1.0f / 60);
  ASSERT_GT(brick.GetTransform().Position().z, 9.0f);
  EXPECT_EQ(Entries(gate), 0);

  gate.GetTransform().SetPosition(brick.GetTransform().Position());
  loop.RunFrames(3, 1.0f / 60);
  EXPECT_EQ(Entries(gate), 1);
}

// Putting the car back at the start must not fire the finish line it jumps over.
TEST_F(TriggerTest, SettingTheTransformIsATeleportThatSweepsNothing) {
  SceneObject& gate = Gate(10.0f);
  SceneObject& car = Box("Car", {0, 0, 20}, {1, 1, 1});
  RigidBody& body = Body(car, {.kinematic = true});
  loop.RunFrame(0.02f);

  car.GetTransform().SetPosition({0, 0, 0});
  loop.RunFrames(3, 0.02f);
  EXPECT_EQ(Entries(gate), 0);

  body.MovePosition({0, 0, 20});
  loop.RunFrames(3, 0.02f);
  EXPECT_EQ(Entries(gate), 1);
}

// The car's collider sits on its model, a child of the body that steering
// moves sideways: it is part of the body, is swept with it, and steers with it.
TEST_F(TriggerTest, AColliderOnAChildMovesAndSweepsWithItsBody) {
  SceneObject& left = Trigger("Left", {-3, 0, 30}, {4, 4, 1});
  SceneObject& right = Trigger("Right", {3, 0, 60}, {4, 4, 1});
  left.AddComponent<EntryCounter>();
  right.AddComponent<EntryCounter>();
  SceneObject& car = Object("Car", {0, 0, 0});
  Body(car, {.kinematic = true});
  car.AddComponent<Driver>(glm::vec3(0, 0, 1000));
  SceneObject& model = Object("Model", {-3, 0, 0}, &car.GetTransform());
  model.AddComponent<BoxCollider>(glm::vec3(1.0f));
  ASSERT_EQ(model.GetComponent<BoxCollider>()->AttachedBody(), car.GetComponent<RigidBody>());

  loop.RunFrames(2, 1.0f / 30);  // z ≈ 33: through the left gate in one frame
  model.GetTransform().SetLocalPosition({3, 0, 0});
  loop.RunFrames(3, 1.0f / 30);
  EXPECT_EQ(Entries(left), 1);
  EXPECT_EQ(Entries(right), 1);
}

// The car's own box sits above its origin ("center"): the sweep and the
// contacts go where the box is, turned with the body and scaled with it.
TEST_F(TriggerTest, AnOffsetColliderMeetsTriggersWhereItsBoxIs) {
  struct Case {
    glm::vec3 rotationDegrees;
    float scale;
    glm::vec3 hitGate;   // where the box passes
    glm::vec3 missGate;  // where the origin passes
  };
  for (const Case& c : {Case{{0, 0, 0}, 1, {0, 3, 20}, {0, 0, 20}}, Case{{0, 0, 90}, 1, {-3, 0, 20}, {0, 3, 20}},
                        Case{{0, 0, 0}, 2, {0, 6, 20}, {0, 3, 20}}}) {
    SCOPED_TRACE(c.scale);
    Scene scene;
    scene.AddSystem(std::make_unique<PhysicsWorld>());
    FrameLoop loop{scene};
    auto gate = [&](glm::vec3 at) -> EntryCounter& {
      SceneObject& o = scene.CreateObject("Gate");
      o.GetTransform().SetPosition(at);
      o.AddComponent<BoxCollider>(glm::vec3(1.5f, 1.5f, 1), ColliderSettings{.trigger = true});
      return o.AddComponent<EntryCounter>();
    };
    EntryCounter& hit = gate(c.hitGate);
    EntryCounter& miss = gate(c.missGate);
    SceneObject& car = scene.CreateObject("Car");
    car.GetTransform().SetLocalEulerAngles(c.rotationDegrees);
    car.GetTransform().SetLocalScale(glm::vec3(c.scale));
    car.AddComponent<BoxCollider>(glm::vec3(1), ColliderSettings{.center = {0, 3, 0}});
    car.AddComponent<RigidBody>(RigidBodySettings{.kinematic = true});
    car.AddComponent<Driver>(glm::vec3(0, 0, 70));
    while (car.GetTransform().Position().z < 40.0f) loop.RunFrame(1.0f / 60);
    loop.RunFrames(3, 1.0f / 60);
    EXPECT_EQ(hit.count, 1);
    EXPECT_EQ(miss.count, 0);
    EXPECT_NEAR(car.GetTransform().Position().y, 0.0f, 1e-4f);  // the object itself stays where it was driven
  }
}

TEST_F(TriggerTest, AHiddenObjectTakesNoPartUntilShownAgain) {
  SceneObject& gate = Gate(0.0f);
  SceneObject& car = Box("Car", {0, 0, 0}, {1, 1, 1});
  Body(car, {.kinematic = true});
  car.SetActive(false);
  loop.RunFrames(3, 0.02f);
  EXPECT_EQ(Entries(gate), 0);
  car.SetActive(true);
  loop.RunFrames(3, 0.02f);
  EXPECT_EQ(Entries(gate), 1);
  gate.SetActive(false);
  gate.SetActive(true);  // back inside a trigger that was away: entered again
  loop.RunFrames(3, 0.02f);
  EXPECT_EQ(Entries(gate), 2);
}
