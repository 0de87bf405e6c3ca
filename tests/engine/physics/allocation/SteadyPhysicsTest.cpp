#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstdlib>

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
