#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace physics_test {

using namespace engine;

/// A scene with a physics world and a frame loop; the layers go back to the
/// default table around every test.
class PhysicsTestScene : public ::testing::Test {
 protected:
  PhysicsTestScene() {
    CollisionLayers::SetCurrent(CollisionLayers());
    Time::Reset();
  }
  ~PhysicsTestScene() override { CollisionLayers::SetCurrent(CollisionLayers()); }

  SceneObject& Object(const std::string& name, glm::vec3 position, Transform* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.GetTransform().SetPosition(position);
    return o;
  }
  SceneObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size, ColliderSettings collider = {}) {
    SceneObject& o = Object(name, position);
    o.AddComponent<BoxCollider>(size, collider);
    return o;
  }
  SceneObject& Trigger(const std::string& name, glm::vec3 position, glm::vec3 size, int layer = 0) {
    return Box(name, position, size, {.trigger = true, .layer = layer});
  }
  RigidBody& Body(SceneObject& o, RigidBodySettings settings = {}) { return o.AddComponent<RigidBody>(settings); }

  Scene scene;
  PhysicsWorld& world = scene.AddSystem(std::make_unique<PhysicsWorld>());
  FrameLoop loop{scene};
};

/// Counts the trigger entries its object gets, and remembers who entered last.
struct EntryCounter : Component {
  int count = 0;
  Collider* last = nullptr;
  void OnTriggerEnter(Collider& other) override {
    ++count;
    last = &other;
  }
};

/// Moves its kinematic body along a world direction every frame, as the car does.
struct Driver : Component {
  explicit Driver(glm::vec3 velocity) : velocity(velocity) {}
  glm::vec3 velocity;
  void Update() override {
    auto* body = Object().GetComponent<RigidBody>();
    body->MovePosition(GetTransform().Position() + velocity * Time::DeltaTime());
  }
};

}  // namespace physics_test
