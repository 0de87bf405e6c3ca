#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class ConstraintSlot;
class PhysicsWorld;
class RigidBody;

struct HingeJointSettings {
  glm::vec3 anchor{0.0f};      // pivot in the object's local space (scaled with it)
  glm::vec3 axis{1.0f, 0, 0};  // hinge axis in the object's local space, any length > 0
  float massScale = 1.0f;      // > 0
};

/// Hinges the RigidBody on its own object to a connected body. With no
/// connected body it holds nothing. Between two bodies that cannot turn
/// (kinematic, or every rotation axis frozen) only the shared pivot matters,
/// and the hinge is solved as just that. The connected side's anchor is fixed at
/// the first step after connecting, from where the two objects are then, so
/// place the bodies first. The component may be destroyed and a new one added.
class HingeJoint : public Component {
 public:
  explicit HingeJoint(HingeJointSettings settings = {});
  ~HingeJoint() override;

  /// Null when none, or once that body is destroyed.
  RigidBody* ConnectedBody() const { return connected_.Get(); }
  /// Null disconnects; the change takes effect at the next step.
  void SetConnectedBody(RigidBody* body);
  /// True while the hinge is live in the world.
  bool IsConnected() const;

  glm::vec3 Anchor() const { return settings_.anchor; }
  glm::vec3 Axis() const { return settings_.axis; }
  /// The anchor in the connected object's local space, as fixed at connection.
  glm::vec3 ConnectedAnchor() const { return connectedAnchor_; }

  /// Bullet solves every joint with the bodies' own masses: there is no
  /// per-joint mass scale, so this value is kept for the game but does not
  /// change the motion.
  float MassScale() const { return settings_.massScale; }
  void SetMassScale(float scale) { settings_.massScale = scale; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class HangingChains;

  HingeJointSettings settings_;
  Handle<RigidBody> connected_;
  std::unique_ptr<ConstraintSlot> constraint_;  // made on the first connection, kept for the next ones
  RigidBody* constrainedA_ = nullptr;           // the two bodies the live constraint holds
  RigidBody* constrainedB_ = nullptr;
  glm::vec3 connectedAnchor_{0.0f};
  bool pivotOnly_ = false;         // the live constraint holds the pivot only
  bool held_ = false;              // ... and the hanging chains solve it, out of Bullet's world
  PhysicsWorld* world_ = nullptr;  // set while registered
  bool dirty_ = true;
  bool warnedNoBody_ = false;
};

}  // namespace engine
