#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

/// Position, rotation and scale of one SceneObject, local to its parent.
/// World values are computed through the parents; the world matrix, its
/// inverse, the world rotation and scale are kept until this transform or a
/// parent changes. A change stamps the transform and everything under it at
/// once, so reading whether anything above moved costs no walk up.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return owner_; }

  glm::vec3 LocalPosition() const { return localPosition_; }
  glm::quat LocalRotation() const { return localRotation_; }
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat q);
  void SetLocalScale(glm::vec3 s);
  /// Euler angles in degrees, applied z, x, y (the usual engine convention).
  void SetLocalEulerAngles(glm::vec3 degrees);

  /// World space.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  /// World scale, ignoring any skew from rotated non-uniform parents.
  glm::vec3 LossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  void SetPositionAndRotation(glm::vec3 world, glm::quat worldRotation);

  glm::mat4 LocalMatrix() const;
  /// Kept until this transform or a parent changes; the reference holds until then.
  const glm::mat4& LocalToWorld() const { return LocalToWorld(ChangeStamp()); }
  /// The same, given the ChangeStamp() just read (the parents are walked once).
  const glm::mat4& LocalToWorld(std::uint64_t changeStamp) const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  /// Null for a root.
  Transform* Parent() const;
  /// Moves the object under `parent` (null: to the scene's roots). With
  /// `keepWorld` the world pose stays and the local values change.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const;
  /// Null when out of range.
  Transform* Child(int index) const;
  /// Direct child by name, or a path of names separated by '/'. Null if absent.
  Transform* Find(std::string_view nameOrPath) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  /// Rises whenever this transform or any parent changes (pose or parent);
  /// systems that mirror transforms (physics) compare it to spot code moves.
  std::uint64_t ChangeStamp() const { return stamp_; }

 private:
  friend class SceneObject;
  // Stamps this transform and all below it with a new change.
  void Touch();
  void StampSubtree(std::uint64_t stamp);

  SceneObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // The newest change of this transform or any parent.
  std::uint64_t stamp_ = 0;
  // LocalToWorld of the last read, valid while ChangeStamp() still equals worldStamp_.
  mutable glm::mat4 world_{1.0f};
  mutable std::uint64_t worldStamp_ = 0;
  mutable bool worldValid_ = false;
  // Its inverse, kept the same way: code that places children by world
  // position (a stack of held bricks, every frame) reads the parent's.
  mutable glm::mat4 worldInverse_{1.0f};
  mutable std::uint64_t inverseStamp_ = 0;
  mutable bool inverseValid_ = false;
  // World position, rotation and lossy scale, kept the same way (physics
  // and the stack's hold read them for every body, every step).
  mutable glm::vec3 worldPosition_{0.0f};
  mutable std::uint64_t positionStamp_ = 0;
  mutable bool positionValid_ = false;
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable std::uint64_t rotationStamp_ = 0;
  mutable bool rotationValid_ = false;
  mutable glm::vec3 worldScale_{1.0f};
  mutable std::uint64_t scaleStamp_ = 0;
  mutable bool scaleValid_ = false;
};

}  // namespace engine
