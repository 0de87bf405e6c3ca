#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A named node of the scene tree. It owns its children and its components;
/// its Scene (or parent) owns it. Create objects through Scene::CreateObject.
class SceneObject : public Trackable {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Scene& GetScene() const { return scene_; }
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every parent active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// Destruction is deferred to the end of the frame; this reads true at once.
  bool IsDestroying() const { return destroying_; }

  /// The object owns the new component. Start runs before its first Update.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  /// First component of type T or of a subclass of T; null if none.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if constexpr (HasOwnKind<T>) {
        if (c->Kind() == T::kKind) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if constexpr (HasOwnKind<T>) {
        if (c->Kind() == T::kKind) out.push_back(static_cast<T*>(c.get()));
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        out.push_back(t);
      }
    }
    return out;
  }
  /// Depth first, this object first; `includeHidden` also searches hidden objects.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    if (!includeHidden && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Deferred like object destruction: OnDestroy runs at the end of the frame.
  void DestroyComponent(Component& component);

  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
  SceneObject* Parent() const { return parent_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void NotifyActivity();
  void MarkDestroying();

  Scene& scene_;
  std::string name_;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
};

}  // namespace engine
