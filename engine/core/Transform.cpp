/*
 * Keeps each object's pose relative to its parent and derives world values from it on demand. Each
 * setter ends in a fresh stamp written to the transform and its whole subtree, and the world
 * getters recompute only when the stamp saved with their cached value differs from the current
 * one. World setters convert through the parent and then call the local ones. Reparenting and
 * sibling order work on the owning lists in the parent object or the scene, so moving an object
 * there moves its ownership too.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
std::uint64_t NextStamp() {
  // One counter serves all transforms, so a stamp from one change can't equal that of another. It
  // counts before returning, which leaves 0 for transforms that never changed.
  static std::uint64_t counter = 0;  // main thread only
  return ++counter;
}
}  // namespace

// Costs a visit to each descendant per write, in exchange for cache checks that compare one
// number.
void Transform::Touch() { StampSubtree(NextStamp()); }

void Transform::StampSubtree(std::uint64_t stamp) {
  // Every stamp is newer than any before it, so it is the newest change of
  // each transform below too.
  stamp_ = stamp;
  for (const auto& child : owner_.children_) child->transform_.StampSubtree(stamp);
}

void Transform::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(glm::quat q) {
  // Normalizing here stops rounding errors from building up when a rotation is read, multiplied
  // and set again.
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  Touch();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first: z, then x, then y. With (90, 90, 0), forward (0, 0, 1) turns
  // to (0, -1, 0) about x and the y turn leaves it there; the reverse order would give (1, 0, 0).
  SetLocalRotation(qy * qx * qz);
}

Transform* Transform::Parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

glm::mat4 Transform::LocalMatrix() const {
  // Builds translation * rotation * scale, so a point is scaled first and moved last.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

const glm::mat4& Transform::LocalToWorld(std::uint64_t stamp) const {
  // Most objects stand still relative to their parents frame after frame; the
  // renderer and physics read this for every one of them, so it is kept.
  if (worldValid_ && stamp == worldStamp_) return world_;
  const Transform* parent = Parent();
  world_ = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
  worldStamp_ = stamp;
  worldValid_ = true;
  return world_;
}

glm::mat4 Transform::WorldToLocal() const {
  const std::uint64_t stamp = ChangeStamp();
  if (inverseValid_ && stamp == inverseStamp_) return worldInverse_;
  worldInverse_ = glm::inverse(LocalToWorld());
  inverseStamp_ = stamp;
  inverseValid_ = true;
  return worldInverse_;
}

glm::vec3 Transform::Position() const {
  const Transform* parent = Parent();
  // A root's local values are its world values, so nothing is cached for it.
  if (!parent) return localPosition_;
  if (positionValid_ && positionStamp_ == stamp_) return worldPosition_;
  // Uses the parent's matrix, since this object's own rotation and scale don't move its origin.
  worldPosition_ = glm::vec3(parent->LocalToWorld() * glm::vec4(localPosition_, 1.0f));
  positionStamp_ = stamp_;
  positionValid_ = true;
  return worldPosition_;
}

glm::quat Transform::Rotation() const {
  const Transform* parent = Parent();
  if (!parent) return localRotation_;
  if (rotationValid_ && rotationStamp_ == stamp_) return worldRotation_;
  worldRotation_ = parent->Rotation() * localRotation_;
  rotationStamp_ = stamp_;
  rotationValid_ = true;
  return worldRotation_;
}

glm::vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  if (!parent) return localScale_;
  if (scaleValid_ && scaleStamp_ == stamp_) return worldScale_;
  // Multiplies axis by axis without regard to rotation.
  worldScale_ = parent->LossyScale() * localScale_;
  scaleStamp_ = stamp_;
  scaleValid_ = true;
  return worldScale_;
}

void Transform::SetPosition(glm::vec3 world) {
  const Transform* parent = Parent();
  // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
  // 0).
  SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(glm::quat world) {
  const Transform* parent = Parent();
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(glm::vec3 world, glm::quat worldRotation) {
  SetPosition(world);
  SetRotation(worldRotation);
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  SceneObject* newParent = parent ? &parent->owner_ : nullptr;
  if (newParent == owner_.parent_) return;
  // Walks up from the new parent; meeting this object there means the move would close a loop in
  // the tree.
  for (SceneObject* p = newParent; p; p = p->parent_) {
    if (p == &owner_) {
      Log::Error("scene: cannot parent \"" + owner_.Name() + "\" under itself or one of its children");
      return;
    }
  }
  // Must be read before relinking, because these getters go through the old parent.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();

  Scene& scene = owner_.GetScene();
  auto& from = owner_.parent_ ? owner_.parent_->children_ : scene.roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& c) { return c.get() == &owner_; });
  // Ownership is taken out first, so the erase removes an empty pointer and doesn't destroy the
  // object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  auto& to = newParent ? newParent->children_ : scene.roots_;
  to.push_back(std::move(self));
  owner_.parent_ = newParent;

  if (keepWorld) {
    glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis gives 0 instead of
    // dividing by zero.
    localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  // Without keepWorld no setter has run, yet the world values changed with the parent, so the
  // caches must be outdated here.
  Touch();
  // Flags are settled for the whole subtree before any OnEnable or OnDisable hook runs.
  owner_.RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
  owner_.NotifyActivity();
}

int Transform::ChildCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return &owner_.children_[static_cast<size_t>(index)]->transform_;
}

// Takes one name per pass: "A/B" looks for A, then for B under it. Only the first child of a given
// name is entered, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->owner_.children_) {
      if (child->Name() == name) {
        next = &child->transform_;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::SiblingIndex() const {
  const auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.GetScene().roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.GetScene().roots_;
  int current = SiblingIndex();
  // Out-of-range indexes go to the nearest end, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (current < 0 || current == index) return;
  std::unique_ptr<SceneObject> self = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  // The index counts in the list after removal, so it is the final place: moving A to 2 in A, B,
  // C, D gives B, C, A, D.
  list.insert(list.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

}  // namespace engine
