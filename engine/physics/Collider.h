#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btConvexShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class RigidBody;

struct ColliderSettings {
  glm::vec3 center{0.0f};  // in the object's local space, so scaled with it
  bool trigger = false;
  int layer = 0;  // index into CollisionLayers::Current()
};

/// A collision shape; its size follows the object's world scale. A
/// non-trigger collider is part of the nearest RigidBody on its object or
/// above it (looked up when the collider or a body is switched on or shown,
/// so re-parent while hidden); without one it is static and follows its
/// transform (a move is a teleport). A trigger never collides: a collider entering it calls
/// OnTriggerEnter on every component of the trigger's object, once per entry.
/// Switched off or hidden, a collider takes part in nothing.
class Collider : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Collider;
  using KindOf = Collider;
  ~Collider() override;

  bool IsTrigger() const { return settings_.trigger; }
  int Layer() const { return settings_.layer; }
  glm::vec3 Center() const { return settings_.center; }
  /// The body this collider is part of; null for a trigger, a static
  /// collider, or one not in a world.
  RigidBody* AttachedBody() const { return body_; }

  /// The axis-aligned box the shape fills in the world, at its object's transform now.
  struct WorldBox {
    glm::vec3 min;
    glm::vec3 max;
  };
  WorldBox WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider(ColliderSettings settings, std::unique_ptr<btConvexShape> shape);
  /// Sets the Bullet shape's scaling for this world scale (absolute values).
  virtual void ApplyScale(glm::vec3 worldScale) = 0;
  btConvexShape& Shape() const { return *shape_; }

 private:
  friend class PhysicsWorld;

  ColliderSettings settings_;
  std::unique_ptr<btConvexShape> shape_;
  std::unique_ptr<btCollisionObject> standalone_;  // used when not part of a body
  PhysicsWorld* world_ = nullptr;                  // set while registered
  RigidBody* body_ = nullptr;
  bool standaloneAdded_ = false;
  bool warnedNoWorld_ = false;
  std::uint64_t stamp_ = 0;  // transform stamp last matched
  glm::vec3 scale_{-1.0f};   // world scale the shape was last set to
};

}  // namespace engine
