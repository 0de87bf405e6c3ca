#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btCollisionShape;
class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class HingeJoint;
class PhysicsWorld;

struct RigidBodySettings {
  float mass = 1.0f;  // kg, > 0
  bool kinematic = false;
  float drag = 0.0f;                 // 1/s: each step divides the velocity by (1 + drag × step)
  float angularDrag = 0.05f;         // 1/s, the same for the spin
  glm::bvec3 freezePosition{false};  // world axes
  glm::bvec3 freezeRotation{false};  // world axes
};

/// A body of the scene's PhysicsWorld (add the world before the body). Its
/// shape is the non-trigger colliders on its object and on descendants that
/// have no body of their own. Its centre of mass is the object's origin, or
/// the collider's centre when its one collider sits on its own object.
/// A dynamic body writes its transform after every step; a kinematic body
/// follows its transform. Setting the transform by code is a teleport.
class RigidBody : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::RigidBody;
  using KindOf = RigidBody;
  explicit RigidBody(RigidBodySettings settings = {});
  ~RigidBody() override;

  const RigidBodySettings& Settings() const { return settings_; }
  float Mass() const { return settings_.mass; }
  bool IsKinematic() const { return settings_.kinematic; }
  /// At any time, also while hidden. The body stops either way; a dynamic body
  /// starts again from rest.
  void SetKinematic(bool kinematic);

  /// World space, units/s. A kinematic body reports how fast it was moved.
  glm::vec3 Velocity() const;
  /// Ignored while kinematic; frozen axes keep 0.
  void SetVelocity(glm::vec3 velocity);
  /// World-space impulse in kg·units/s at the centre of mass; the velocity
  /// changes at once. Ignored while kinematic.
  void AddImpulse(glm::vec3 impulse);
  /// Moves the object to a world position now. Over the next physics step a
  /// kinematic body travels there, swept against triggers (it enters every
  /// trigger on the way, however far it goes), and so do kinematic bodies
  /// below it in the tree. A dynamic body is put there.
  void MovePosition(glm::vec3 worldPosition);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class HangingChains;
  enum class ChainState : std::uint8_t { kOpen, kHangs, kFree };
  void ApplyMass();
  /// The shape of a body without colliders; it meets nothing.
  static btCollisionShape& NoShape();

  RigidBodySettings settings_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;  // only when one collider is not enough
  // Without a compound, the Bullet body sits at the collider's centre: this
  // far from the object's origin, in its rotated frame (scaled centre).
  glm::vec3 shapeOffset_{0.0f};
  std::vector<Collider*> colliders_;           // in the order of the compound's children
  PhysicsWorld* world_ = nullptr;              // set while registered
  bool added_ = false;                         // in the Bullet world
  bool hanging_ = false;                       // solved by the world's hanging chains, out of Bullet's world
  ChainState chainState_ = ChainState::kFree;  // while the chains are worked out
  HingeJoint* hangsBy_ = nullptr;              // the one joint it hangs by, then
  int chainRow_ = -1;
  bool moveRequested_ = false;  // MovePosition since the last step
  bool sweeping_ = false;       // travelling to the target pose over the frame's steps
  bool warnedNoWorld_ = false;
  std::uint64_t stamp_ = 0;         // transform stamp the body last matched
  glm::vec3 targetPosition_{0.0f};  // world pose a swept kinematic body travels to
  glm::quat targetRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
