#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

// Children go first so that a child's components never outlive their parent.
SceneObject::~SceneObject() {
  children_.clear();
  components_.clear();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_.Register(c);
  if (c.IsActiveAndEnabled()) {
    c.wasActive_ = true;
    c.OnEnable();
  }
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  NotifyActivity();
}

void SceneObject::RefreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& child : children_) child->RefreshActive(activeInHierarchy_);
}

// A hook may change activity again (hide itself in OnEnable); each component
// compares against what it last reported, so a nested change stays consistent.
void SceneObject::NotifyActivity() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    bool now = c.IsActiveAndEnabled();
    if (now == c.wasActive_) continue;
    c.wasActive_ = now;
    if (now) {
      scene_.Wake(c);
      c.OnEnable();
    } else {
      c.OnDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyActivity();
}

void SceneObject::MarkDestroying() {
  destroying_ = true;
  for (auto& child : children_) child->MarkDestroying();
}

void SceneObject::DestroyComponent(Component& component) {
  if (component.destroyed_ || component.object_ != this) return;
  component.destroyed_ = true;
  scene_.QueueComponentDestroy(component);
}

}  // namespace engine
