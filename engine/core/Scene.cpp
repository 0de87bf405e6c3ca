#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
Scene* gActive = nullptr;
}

Scene::Scene() : previousActive_(gActive) {
  gActive = this;
  components_.reserve(1024);
  frameComponents_.reserve(1024);
}

Scene::~Scene() {
  // Objects go before systems: their OnDestroy hooks may still talk to a
  // system (a body leaving the physics world).
  for (auto& root : roots_) root->MarkDestroying();
  while (!roots_.empty()) DestroyNow(*roots_.back());
  systems_.clear();
  if (gActive == this) gActive = previousActive_;
}

Scene* Scene::Active() { return gActive; }

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& object = *owned;
  roots_.push_back(std::move(owned));
  if (parent) object.GetTransform().SetParent(parent, false);
  return object;
}

SceneObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != rootName) continue;
    if (slash == std::string_view::npos) return root.get();
    if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->Object();
  }
  return nullptr;
}

void Scene::Destroy(SceneObject& object) {
  if (object.IsDestroying()) return;
  bool wasActive = object.ActiveInHierarchy();
  object.MarkDestroying();
  pendingDestroy_.push_back(&object);
  // Hidden at once, so it takes part in nothing for the rest of the frame.
  if (wasActive) object.NotifyActivity();
}

void Scene::QueueComponentDestroy(Component& component) {
  pendingComponentDestroy_.push_back(&component);
  if (component.wasActive_) {
    component.wasActive_ = false;
    component.OnDisable();
  }
}

void Scene::Register(Component& component) {
  component.updateOrder_ = ++updateCounter_;
  component.inWalk_ = true;
  components_.push_back(&component);
}

void Scene::Wake(Component& component) {
  component.dormant_ = false;
  if (component.inWalk_ || component.destroyed_ || (component.started_ && !component.updates_)) return;
  const auto byOrder = [](const Component* c, std::uint64_t order) { return c->updateOrder_ < order; };
  components_.insert(std::lower_bound(components_.begin(), components_.end(), component.updateOrder_, byOrder),
                     &component);
  component.inWalk_ = true;
  // Shown by a component updating now: it still updates this frame if its turn is to come.
  if (walking_ && walkIndex_ < frameComponents_.size() &&
      component.updateOrder_ > frameComponents_[walkIndex_]->updateOrder_)
    frameComponents_.insert(std::lower_bound(frameComponents_.begin() + static_cast<std::ptrdiff_t>(walkIndex_) + 1,
                                             frameComponents_.end(), component.updateOrder_, byOrder),
                            &component);
}

void Scene::RunDestroyHooks(SceneObject& object) {
  for (size_t i = object.children_.size(); i-- > 0;) RunDestroyHooks(*object.children_[i]);
  for (auto& c : object.components_) {
    if (c->wasActive_) {
      c->wasActive_ = false;
      c->OnDisable();
    }
    c->destroyed_ = true;
    c->OnDestroy();
  }
}

void Scene::UpdateLast(Component& component) {
  component.updateOrder_ = ++updateCounter_;
  // One out of the list takes its new place when it comes back.
  auto it = std::find(components_.begin(), components_.end(), &component);
  if (it == components_.end()) return;
  std::rotate(it, it + 1, components_.end());
}

void Scene::DestroyNow(SceneObject& object) {
  RunDestroyHooks(object);
  // The update list holds plain pointers: drop them before the memory goes.
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
  if (it != list.end()) list.erase(it);
}

void Scene::FlushDestroyed() {
  // A hook may destroy more; loop until the queues stay empty.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingComponentDestroy_);
    for (Component* c : components) {
      c->OnDestroy();
      auto& list = c->object_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      std::erase(components_, c);
      if (it != list.end()) list.erase(it);
    }
    std::vector<SceneObject*> objects;
    objects.swap(pendingDestroy_);
    // Destroying a parent also destroys a child marked in the same frame; skip
    // entries already gone by checking against live roots and children.
    std::vector<Handle<SceneObject>> handles(objects.begin(), objects.end());
    for (auto& h : handles)
      if (SceneObject* o = h.Get()) DestroyNow(*o);
  }
  invokes_.erase(
      std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& i) { return i.cancelled || !i.owner; }),
      invokes_.end());
  sequences_.erase(
      std::remove_if(sequences_.begin(), sequences_.end(), [](const Sequence& s) { return s.stopped || !s.owner; }),
      sequences_.end());
}

void Scene::RunSystems(FramePhase phase, float dt) {
  for (auto& s : systems_)
    if (s.system->Phase() == phase) s.system->Run(dt);
}

void Scene::StartAndUpdateComponents() {
  frameComponents_.assign(components_.begin(), components_.end());
  bool leaving = false;
  walking_ = true;
  // By index: a component shown during the walk may join it further on.
  for (walkIndex_ = 0; walkIndex_ < frameComponents_.size(); ++walkIndex_) {
    Component* c = frameComponents_[walkIndex_];
    if (!c->IsActiveAndEnabled()) {
      c->dormant_ = true;
      leaving = true;
      continue;
    }
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      if (!c->IsActiveAndEnabled()) continue;
    }
    c->Update();
    leaving = leaving || !c->updates_;
  }
  walking_ = false;
  // Hidden components (pooled objects, closed screens) leave until shown
  // again; started ones without an Update of their own (renderers, colliders,
  // most widgets) leave for good. The order of the others stays.
  if (leaving)
    std::erase_if(components_, [](Component* c) {
      const bool out = c->dormant_ || (c->started_ && !c->updates_);
      if (out) {
        c->inWalk_ = false;
        c->dormant_ = false;
      }
      return out;
    });
}

void Scene::ScheduleInvoke(Component& owner, std::string_view name, double at, std::function<void()> fn) {
  invokes_.push_back({Handle<Component>(&owner), std::string(name), at, std::move(fn)});
}

void Scene::CancelInvokes(const Component& owner, std::string_view name, bool allNames) {
  for (auto& i : invokes_)
    if (i.owner.Get() == &owner && (allNames || i.name == name)) i.cancelled = true;
}

bool Scene::HasInvoke(const Component& owner, std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const Invocation& i) { return !i.cancelled && i.owner.Get() == &owner && i.name == name; });
}

namespace {
// Waits are floats and the clock a double: a call due within this much of a frame's time is
// due in that frame, as it would be if both were kept in one precision.
constexpr double kDueSlack = 1e-6;
}  // namespace

void Scene::RunDueInvokes(double now) {
  now_ = now;
  // Index loop: a call may schedule more (they wait for a later pass).
  const size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    Invocation& inv = invokes_[i];
    Component* owner = inv.owner.Get();
    if (inv.cancelled || !owner || owner->IsDestroyed() || owner->Object().IsDestroying() || inv.at > now + kDueSlack)
      continue;
    inv.cancelled = true;
    std::function<void()> fn = std::move(inv.fn);
    fn();
  }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.owner; });
}

void Scene::StartSequence(Component& owner, std::string_view name, std::function<float()> step) {
  Sequence seq{Handle<Component>(&owner), std::string(name), now_, std::move(step)};
  if (owner.IsActiveAndEnabled()) {
    float wait = seq.step();
    if (wait < 0.0f) return;
    seq.at = now_ + wait;
  }
  sequences_.push_back(std::move(seq));
}

void Scene::StopSequences(const Component& owner, std::string_view name, bool allNames) {
  for (auto& s : sequences_)
    if (s.owner.Get() == &owner && (allNames || s.name == name)) s.stopped = true;
}

bool Scene::HasSequence(const Component& owner, std::string_view name) const {
  return std::any_of(sequences_.begin(), sequences_.end(),
                     [&](const Sequence& s) { return !s.stopped && s.owner.Get() == &owner && s.name == name; });
}

void Scene::RunDueSequences(double now) {
  now_ = now;
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* owner = sequences_[i].owner.Get();
    if (sequences_[i].stopped || !owner || sequences_[i].at > now + kDueSlack) continue;
    if (!owner->IsActiveAndEnabled()) continue;  // paused while hidden
    // The step may start other sequences and grow the vector; keep no reference across it.
    float wait = sequences_[i].step();
    if (sequences_[i].stopped) continue;
    if (wait < 0.0f)
      sequences_[i].stopped = true;
    else
      sequences_[i].at = now + wait;
  }
  std::erase_if(sequences_, [](const Sequence& s) { return s.stopped || !s.owner; });
}

}  // namespace engine
