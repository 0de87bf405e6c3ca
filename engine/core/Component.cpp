/*
 * Links a component to its scene: tracks when it becomes active, and hands delayed calls and
 * sequences to the Scene under the component and a name. Whatever needs the scene goes through
 * Object(), so it throws on a component without an object, whereas IsActiveAndEnabled just returns
 * false.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::GetTransform() const { return Object().GetTransform(); }
Scene& Component::GetScene() const { return Object().GetScene(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy() && !object_->IsDestroying();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  bool now = IsActiveAndEnabled();
  if (now == wasActive_) return;
  // Stored before the hook runs, so a hook that calls SetEnabled itself is compared with the new
  // state.
  wasActive_ = now;
  if (now) {
    GetScene().Wake(*this);
    OnEnable();
  } else {
    OnDisable();
  }
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
  Scene& scene = GetScene();
  // The deadline is absolute: 2.5 s asked for at 10 s falls due at 12.5 s.
  scene.ScheduleInvoke(*this, name, scene.Now() + seconds, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) { GetScene().CancelInvokes(*this, name, false); }
void Component::CancelInvoke() { GetScene().CancelInvokes(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return GetScene().HasInvoke(*this, name); }

void Component::StartSequence(std::string_view name, std::function<float()> step) {
  GetScene().StartSequence(*this, name, std::move(step));
}
void Component::StopSequence(std::string_view name) { GetScene().StopSequences(*this, name, false); }
bool Component::IsSequenceRunning(std::string_view name) const { return GetScene().HasSequence(*this, name); }

}  // namespace engine
