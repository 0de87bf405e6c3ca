#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class RigidBody;
class HingeJoint;
}  // namespace engine

/// One brick of the car's stack (and later a slab of the bridge or a thrown
/// brick). Pooled: set up once by InIt, hung by ToJoint, handed back by Recycle.
class Brick : public engine::Component {
 public:
  engine::RigidBody* MainRigidbody = nullptr;
  engine::HingeJoint* MainFixedJoint = nullptr;

  void InIt();
  /// Hangs the brick from `joint` (the brick below or a column base).
  void ToJoint(engine::RigidBody* joint);
  /// Resets the brick's physics and scale and returns it to the pool.
  void Recycle();
  /// The hold: still, and within ±0.1 (x) / ±0.05 (z) of its anchor.
  void Update() override;

 private:
  static glm::vec4 OwnShade(glm::vec4 color);

  engine::Transform* BaseTranm = nullptr;
  bool IsJoint = false;
  glm::vec3 oldV3{1.0f};
};
