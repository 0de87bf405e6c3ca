#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstdlib>

#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/counting/CountingAllocator.h"

using namespace physics_test;
using testing_support::AllocationCount;
using testing_support::kCountsAllocations;

namespace {

class SteadyPhysicsTest : public PhysicsTestScene {
 protected:
  static void SetUpTestSuite() {
    // Bullet's own allocations count too.
    if (kCountsAllocations) btAlignedAllocSetCustom(testing_support::CountedMalloc, std::free);
  }
};

}  // namespace

// The car's box stands above its origin, as in the game; every gate it drives
// through is a new contact pair, and a warm world makes them without the heap.
TEST_F(SteadyPhysicsTest, AnOffsetCarThroughNewGatesAllocatesNothing) {
  constexpr int kGates = 40;
  int entries = 0;
  struct Counter : Component {
    int* entries;
    explicit Counter(int* entries) : entries(entries) {}
    void OnTriggerEnter(Collider&) override { ++*entries; }
  };
  for (int i = 0; i < kGates; ++i) {
    SceneObject& gate = Object("Gate", {i % 2 ? 3.0f : -3.0f, 0, 20.0f + 15.0f * static_cast<float>(i)});
    gate.AddComponent<BoxCollider>(glm::vec3(9.6f, 5, 1), ColliderSettings{.center = {0, 2.5f, 0}, .trigger = true});
    gate.AddComponent<Counter>(&entries);
  }
  SceneObject& car = Box("Car", {0, 0, 0}, {2.4f, 1.2f, 4.4f}, {.center = {0, 0.6f, 0}});
  Body(car, {.kinematic = true});
  car.AddComponent<Driver>(glm::vec3(0, 0, 70));

  loop.RunFrames(30, 1.0f / 60);  // the first gates grow the pools once
  const int entriesBefore = entries;
  const long long before = AllocationCount();
  loop.RunFrames(240, 1.0f / 60);
  const long long allocated = AllocationCount() - before;
  EXPECT_GE(entries - entriesBefore, 15);
  if (kCountsAllocations) {
    EXPECT_EQ(allocated, 0);
  }
}

// Bricks leave the stack and are hung again all run long: a joint connected
// once reconnects without the heap, whether it is solved as a pivot (bodies
// that cannot turn) or as a hinge.
TEST_F(SteadyPhysicsTest, HangingBodiesAgainAllocatesNothing) {
  constexpr int kBricks = 12;
  for (const bool canTurn : {false, true}) {
    SCOPED_TRACE(canTurn ? "hinges" : "pivots");
    SceneObject& car = Object("Car", {canTurn ? 10.0f : 0.0f, 1, 0});
    Body(car, {.kinematic = true});
    std::vector<RigidBody*> bodies;
    std::vector<HingeJoint*> joints;
    for (int i = 0; i < kBricks; ++i) {
      SceneObject& brick = Box(
          "Brick", car.GetTransform().Position() + glm::vec3(0, 0.4f * static_cast<float>(i + 1), 0), glm::vec3(0.4f));
      bodies.push_back(&Body(brick, {.freezeRotation = glm::bvec3(!canTurn)}));
      joints.push_back(&brick.AddComponent<HingeJoint>(HingeJointSettings{.anchor = {0, -0.2f, 0}}));
    }
    const auto hangAll = [&] {
      RigidBody* below = car.GetComponent<RigidBody>();
      for (int i = 0; i < kBricks; ++i) {
        bodies[static_cast<size_t>(i)]->SetKinematic(false);
        joints[static_cast<size_t>(i)]->SetConnectedBody(below);
        below = bodies[static_cast<size_t>(i)];
      }
    };
    const auto dropAll = [&] {
      for (int i = 0; i < kBricks; ++i) {
        bodies[static_cast<size_t>(i)]->SetKinematic(true);
        joints[static_cast<size_t>(i)]->SetConnectedBody(nullptr);
      }
    };
    long long before = 0;
    for (int round = 0; round < 7; ++round) {
      if (round == 2) before = AllocationCount();  // Bullet's solver pools grow over the first two
      hangAll();
      loop.RunFrames(3, 1.0f / 50);
      for (HingeJoint* j : joints) ASSERT_TRUE(j->IsConnected());
      dropAll();
      loop.RunFrames(3, 1.0f / 50);
      for (HingeJoint* j : joints) ASSERT_FALSE(j->IsConnected());
    }
    const long long allocated = AllocationCount() - before;
    if (kCountsAllocations) {
      EXPECT_EQ(allocated, 0);
    }
  }
}

// A stack emptied in one go and shown again (the pool's bricks, a slab a
// frame): bodies leaving the world and coming back allocate nothing, even the
// first time so many leave at once.
TEST_F(SteadyPhysicsTest, HidingAndShowingManyBodiesAllocatesNothing) {
  constexpr int kBodies = 40;
  std::vector<SceneObject*> objects;
  for (int i = 0; i < kBodies; ++i) {
    // Body first, then its box, as the brick template has them.
    SceneObject& o = Object("Brick", {0.5f * static_cast<float>(i), 1, 0});
    Body(o, {.kinematic = true});
    o.AddComponent<BoxCollider>(glm::vec3(0.4f));
    objects.push_back(&o);
  }
  loop.RunFrames(3, 1.0f / 50);
  const long long before = AllocationCount();
  for (SceneObject* o : objects) o->SetActive(false);
  loop.RunFrames(2, 1.0f / 50);
  for (SceneObject* o : objects) o->SetActive(true);
  loop.RunFrames(2, 1.0f / 50);
  const long long allocated = AllocationCount() - before;
  for (SceneObject* o : objects) EXPECT_TRUE(o->ActiveInHierarchy());
  if (kCountsAllocations) {
    EXPECT_EQ(allocated, 0);
  }
}
