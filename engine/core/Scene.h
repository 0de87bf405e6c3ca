#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// Where a system runs in the frame (see FrameLoop for the whole order).
enum class FramePhase { Input, Physics, Tweens, Render };

/// An engine service that lives with a scene and runs at one phase of the
/// frame (the physics world, the tween runner, the renderer, …).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual FramePhase Phase() const = 0;
  /// `dt` is the frame time in seconds.
  virtual void Run(float dt) = 0;
};

/// Owns the root objects, the systems and the timers of delayed calls and
/// sequences. The game runs one scene; Scene::Active() reaches it.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene the frame loop is running (the last one constructed that is still alive).
  static Scene* Active();

  /// New empty object under `parent` (null: a root). The scene or parent owns it.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Marks the object and its subtree for destruction at the end of the frame.
  void Destroy(SceneObject& object);
  /// Destroys what was marked; the frame loop calls it, tests may too.
  void FlushDestroyed();

  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  /// First root object with this name, or a path from a root ("A/B/C").
  SceneObject* Find(std::string_view nameOrPath) const;

  /// The scene owns the system; one per type.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back({std::type_index(typeid(T)), std::move(system)});
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    return nullptr;
  }
  void RunSystems(FramePhase phase, float dt);

  /// Main camera, set by the renderer's Camera component (opaque here).
  Component* MainCamera() const { return mainCamera_.Get(); }
  void SetMainCamera(Component* camera) { mainCamera_ = camera; }

  /// Frame steps the loop calls, in order.
  void StartAndUpdateComponents();
  void RunDueInvokes(double now);
  void RunDueSequences(double now);

  // Timers behind Component::Invoke / StartSequence.
  void ScheduleInvoke(Component& owner, std::string_view name, double at, std::function<void()> fn);
  void CancelInvokes(const Component& owner, std::string_view name, bool allNames);
  bool HasInvoke(const Component& owner, std::string_view name) const;
  void StartSequence(Component& owner, std::string_view name, std::function<float()> step);
  void StopSequences(const Component& owner, std::string_view name, bool allNames);
  bool HasSequence(const Component& owner, std::string_view name) const;
  /// Time since start as the frame loop last set it.
  double Now() const { return now_; }
  void SetNow(double now) { now_ = now; }

  /// Moves the component's Update after every other one's. A chain that must
  /// update base first (a stack of held bricks) re-queues each link as it is attached.
  void UpdateLast(Component& component);

 private:
  friend class Component;
  friend class SceneObject;
  friend class Transform;
  void Register(Component& component);
  /// A component turned active: back into the update list, in its order
  /// (and into this frame's walk when its turn is still to come).
  void Wake(Component& component);
  void QueueComponentDestroy(Component& component);
  void DestroyNow(SceneObject& object);
  void RunDestroyHooks(SceneObject& object);

  struct Invocation {
    Handle<Component> owner;
    std::string name;
    double at;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct Sequence {
    Handle<Component> owner;
    std::string name;
    double at;
    std::function<float()> step;
    bool stopped = false;
  };
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<SceneSystem> system;
  };

  std::vector<std::unique_ptr<SceneObject>> roots_;
  // In update order. Hidden components leave it until they are shown again;
  // those without an Update leave once started.
  std::vector<Component*> components_;
  std::vector<Component*> frameComponents_;
  std::uint64_t updateCounter_ = 0;
  bool walking_ = false;
  size_t walkIndex_ = 0;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<Invocation> invokes_;
  std::vector<Sequence> sequences_;
  std::vector<SystemEntry> systems_;
  Handle<Component> mainCamera_;
  double now_ = 0.0;
  Scene* previousActive_ = nullptr;
};

}  // namespace engine
