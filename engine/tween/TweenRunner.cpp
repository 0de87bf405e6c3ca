/*
 * Animates object positions and float values from a pool of reusable slots. A starter such as Move
 * or Float claims a slot through Begin, records the start and end values and returns a TweenRef
 * holding the slot index and its generation. Run then advances the active slots, eases their
 * progress and passes it to Apply, which writes the position or calls the setter. Completion,
 * killing and loss of the target all end in Finish, which raises the generation so that refs
 * handed out earlier stop matching.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Slots are kept and reused, so a frame never allocates; more tweens at once
// than this grow the pool.
constexpr size_t kReservedTweens = 256;

// Frame times are floats; summing them may fall a hair short of the duration
// (fifty frames of 0.02 s make 0.99999997 s), which must not cost a frame.
constexpr double kEndTolerance = 1e-4;

glm::vec3 ReadPosition(const SceneObject& object, Space space) {
  const Transform& t = object.GetTransform();
  return space == Space::World ? t.Position() : t.LocalPosition();
}

void WritePosition(SceneObject& object, Space space, glm::vec3 p) {
  Transform& t = object.GetTransform();
  if (space == Space::World)
    t.SetPosition(p);
  else
    t.SetLocalPosition(p);
}

// Height above the start-to-end line, 0..1, at eased progress `p`: one
// parabola per arc, each peaking halfway through it.
float ArcHeight(float p, int arcs) {
  if (arcs <= 0 || p >= 1.0f) return 0.0f;
  // With two arcs, p = 0.25 gives u = 0.5 and the full height 1, while p = 0.5 gives u = 0, back
  // on the line between the arcs.
  const float scaled = p * static_cast<float>(arcs);
  const float u = scaled - std::floor(scaled);
  return 4.0f * u * (1.0f - u);
}

}  // namespace

TweenRef& TweenRef::SetEase(Ease ease) {
  // A default-made ref has no runner and a stale one finds no tween; either way the call changes
  // nothing and can still be chained.
  if (runner_)
    if (auto* t = runner_->Find(slot_, generation_)) t->ease = ease;
  return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> onComplete) {
  if (runner_)
    if (auto* t = runner_->Find(slot_, generation_)) t->onComplete = std::move(onComplete);
  return *this;
}

bool TweenRef::IsActive() const { return runner_ && runner_->Find(slot_, generation_); }

void TweenRef::Kill() {
  if (runner_)
    if (auto* t = runner_->Find(slot_, generation_)) TweenRunner::Finish(*t);
}

// The identity that Kill and IsTweening compare against. A Float tween answers to its component
// and the other kinds to their object, so killing by object leaves the Float tweens of its
// components running.
const Trackable* TweenRunner::Tween::Target() const {
  if (kind == Kind::Float) return component.Get();
  return object.Get();
}

// A Float tween needs both its object and its component alive; the other kinds look at the object
// alone.
bool TweenRunner::Tween::TargetAlive() const {
  const SceneObject* o = object.Get();
  if (!o || o->IsDestroying()) return false;
  if (kind != Kind::Float) return true;
  const Component* c = component.Get();
  return c && !c->IsDestroyed();
}

TweenRunner::TweenRunner() { tweens_.reserve(kReservedTweens); }

TweenRunner& TweenRunner::Of(Scene& scene) {
  if (auto* runner = scene.GetSystem<TweenRunner>()) return *runner;
  return scene.AddSystem(std::make_unique<TweenRunner>());
}

TweenRunner::Tween& TweenRunner::Begin(Kind kind, SceneObject& object, float duration, Space space) {
  // The first idle slot is taken, so the pool grows only when every slot is active.
  auto free = std::find_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->active; });
  if (free == tweens_.end()) {
    tweens_.push_back(std::make_unique<Tween>());
    // Slots are never erased from the pool, so this index stays right for the life of the runner.
    tweens_.back()->slot = static_cast<std::uint32_t>(tweens_.size() - 1);
    free = tweens_.end() - 1;
  }
  Tween& t = **free;
  t.active = true;
  t.kind = kind;
  t.ease = Ease::OutQuad;
  t.space = space;
  t.object = &object;
  t.component.Reset();
  // NaN and infinite durations count as 0, as negative ones do, and the tween then reaches its end
  // value on its first step.
  t.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  t.elapsed = 0.0;
  t.bornFrame = Time::FrameCount();
  return t;
}

TweenRunner::Tween* TweenRunner::Find(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= tweens_.size()) return nullptr;
  Tween& t = *tweens_[slot];
  // The index alone is not enough: a reused slot is active again, but under a higher generation
  // than the old ref holds.
  return t.active && t.generation == generation ? &t : nullptr;
}

void TweenRunner::Finish(Tween& tween) {
  tween.active = false;
  // Begin leaves the generation alone, so this increment is what separates the next tween in the
  // slot from the one ending now.
  ++tween.generation;
  tween.object.Reset();
  tween.component.Reset();
  tween.setter = nullptr;
  tween.onComplete = nullptr;
}

TweenRef TweenRunner::Move(SceneObject& target, glm::vec3 to, float duration, Space space) {
  Tween& t = Begin(Kind::Move, target, duration, space);
  t.fromPosition = ReadPosition(target, space);
  t.toPosition = to;
  return RefTo(t);
}

TweenRef TweenRunner::MoveAxis(SceneObject& target, Axis axis, float to, float duration, Space space) {
  Tween& t = Begin(Kind::MoveAxis, target, duration, space);
  t.axis = axis;
  t.fromValue = ReadPosition(target, space)[static_cast<int>(axis)];
  t.toValue = to;
  return RefTo(t);
}

TweenRef TweenRunner::Jump(SceneObject& target, glm::vec3 to, float height, int arcs, float duration, Space space) {
  Tween& t = Begin(Kind::Jump, target, duration, space);
  t.fromPosition = ReadPosition(target, space);
  t.toPosition = to;
  t.height = height;
  // Negative counts become 0, for which ArcHeight returns 0 and the jump is a plain straight move.
  t.arcs = std::max(arcs, 0);
  return RefTo(t);
}

TweenRef TweenRunner::Float(Handle<Component> target, float from, float to, float duration,
                            std::function<void(float)> setter) {
  Component* c = target.Get();
  // A dead target or an empty setter claims no slot; the returned ref is inactive and its calls do
  // nothing.
  if (!c || c->IsDestroyed() || !setter) return {};
  // The owning object is stored as well, because TargetAlive and Apply read it for every kind.
  // Apply does not use the space for Float.
  Tween& t = Begin(Kind::Float, c->Object(), duration, Space::World);
  t.component = target;
  t.fromValue = from;
  t.toValue = to;
  t.setter = std::move(setter);
  return RefTo(t);
}

// Needs a live object, which Run checks just before the call. On the last step the stored end
// value is used directly, so interpolation rounding leaves no offset.
void TweenRunner::Apply(Tween& t, float eased, bool done) {
  SceneObject& object = *t.object.Get();
  switch (t.kind) {
    case Kind::Move:
      WritePosition(object, t.space, done ? t.toPosition : glm::mix(t.fromPosition, t.toPosition, eased));
      break;
    case Kind::Jump: {
      glm::vec3 p = glm::mix(t.fromPosition, t.toPosition, eased);
      // Eased progress drives both the line and the arc, so one arc of height 3 is 3 above the
      // line at eased 0.5, whenever the curve gets there.
      p.y += t.height * ArcHeight(eased, t.arcs);
      WritePosition(object, t.space, done ? t.toPosition : p);
      break;
    }
    case Kind::MoveAxis: {
      glm::vec3 p = ReadPosition(object, t.space);
      p[static_cast<int>(t.axis)] = done ? t.toValue : t.fromValue + (t.toValue - t.fromValue) * eased;
      WritePosition(object, t.space, p);
      break;
    }
    case Kind::Float:
      t.setter(done ? t.toValue : t.fromValue + (t.toValue - t.fromValue) * eased);
      break;
  }
}

void TweenRunner::Run(float dt) {
  const std::uint64_t frame = Time::FrameCount();
  // Index loop over the slots present now: a completion may start tweens
  // (they wait for the next frame) or kill others.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    if (!t.active || t.bornFrame == frame) continue;
    if (!t.TargetAlive()) {
      Finish(t);
      continue;
    }
    t.elapsed += dt;
    const bool done = t.elapsed + kEndTolerance >= t.duration;
    // A zero duration already counts as done, which keeps it out of the division. Otherwise 0.125
    // s of 0.5 s gives 0.25, which OutQuad turns into 0.4375.
    const float progress = done ? 1.0f : static_cast<float>(t.elapsed / t.duration);
    const std::uint32_t generation = t.generation;
    Apply(t, EaseValue(t.ease, progress), done);
    // A setter may have killed this tween (and another may have taken the slot).
    if (!done || !t.active || t.generation != generation) continue;
    // The slot is released before the completion runs, which may reuse it.
    std::function<void()> onComplete = std::move(t.onComplete);
    Finish(t);
    // Nothing of `t` is read after this call, since the slot may by then belong to a new tween.
    if (onComplete) onComplete();
  }
}

int TweenRunner::Kill(const Trackable& target) {
  int killed = 0;
  for (auto& t : tweens_) {
    if (!t->active || t->Target() != &target) continue;
    Finish(*t);
    ++killed;
  }
  return killed;
}

bool TweenRunner::IsTweening(const Trackable& target) const {
  // Matches as Kill does, including tweens begun this frame that have not moved yet.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& t) { return t->active && t->Target() == &target; });
}

int TweenRunner::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active; }));
}

}  // namespace engine
