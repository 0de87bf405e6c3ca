#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "engine/core/ComponentKind.h"
#include "engine/core/Handle.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Collider;

/// Behaviour attached to a SceneObject, which owns it. Hooks are optional.
class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  ComponentKind Kind() const { return kind_; }

  /// The owning object; a component made outside SceneObject::AddComponent has none and throws.
  SceneObject& Object() const {
    if (!object_) throw std::logic_error("Component: not on an object; add components with SceneObject::AddComponent");
    return *object_;
  }
  Transform& GetTransform() const;
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  /// Runs once, before the first Update, when the component is first active.
  virtual void Start() {}
  /// Runs every frame while active, after physics. A type that does not
  /// override it drops out of the frame's walk after its first call.
  virtual void Update() { updates_ = false; }
  /// A collider entered a trigger on this component's object.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  /// Runs when the component (or its object) is destroyed.
  virtual void OnDestroy() {}
  /// Called when IsActiveAndEnabled() turns true / false.
  virtual void OnEnable() {}
  virtual void OnDisable() {}

  /// Calls `fn` after `seconds` under `name`. Runs even while the object is
  /// hidden; destroying the component cancels it.
  void Invoke(std::string_view name, float seconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  /// Starts a timed sequence: `step` runs now, and again after the number of
  /// seconds it returns, until it returns a negative number or is stopped.
  /// Sequences pause while the object is hidden.
  void StartSequence(std::string_view name, std::function<float()> step);
  void StopSequence(std::string_view name);
  bool IsSequenceRunning(std::string_view name) const;

 protected:
  explicit Component(ComponentKind kind) : kind_(kind) {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  ComponentKind kind_ = ComponentKind::Other;
  bool enabled_ = true;
  bool started_ = false;
  bool updates_ = true;            // false once the base Update ran: nothing to call each frame
  bool inWalk_ = false;            // in the scene's update list
  bool dormant_ = false;           // found hidden by this frame's walk: leaves the list after it
  std::uint64_t updateOrder_ = 0;  // rises with creation and with Scene::UpdateLast
  bool destroyed_ = false;
  bool wasActive_ = false;
};

}  // namespace engine
