#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenRunner;

/// Whether a position tween works on the world position or on the position local to the parent.
enum class Space { World, Local };
enum class Axis { X, Y, Z };

/// Names one tween for setting its easing and completion or for stopping it.
/// Reads inactive once the tween has completed or been killed, even after its
/// slot is reused. Valid while the runner's scene lives.
class TweenRef {
 public:
  TweenRef() = default;

  TweenRef& SetEase(Ease ease);
  /// Runs once, on the main thread in the tween phase, right after the end
  /// value is applied. Never runs for a killed tween or a destroyed target.
  TweenRef& OnComplete(std::function<void()> onComplete);
  bool IsActive() const;
  /// Stops the tween where it is; its completion does not run.
  void Kill();

 private:
  friend class TweenRunner;
  TweenRef(TweenRunner* runner, std::uint32_t slot, std::uint32_t generation)
      : runner_(runner), slot_(slot), generation_(generation) {}

  TweenRunner* runner_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// Advances every tween of a scene in the frame's tween phase, after the
/// component updates and timers. A tween started during a frame first moves in
/// the next frame, so it ends `duration` seconds of game time after the moment
/// it was started. A tween whose target is destroyed (or marked for
/// destruction) ends silently, without its completion.
class TweenRunner : public SceneSystem {
 public:
  TweenRunner();

  /// The scene's runner; adds one to the scene on first use.
  static TweenRunner& Of(Scene& scene);

  FramePhase Phase() const override { return FramePhase::Tweens; }
  void Run(float dt) override;

  /// Moves `target` from where it is now to `to`; durations in seconds.
  TweenRef Move(SceneObject& target, glm::vec3 to, float duration, Space space = Space::World);
  /// Moves one coordinate of `target` to `to` and leaves the other two as
  /// they are at every step, so other motion on those axes is not fought.
  TweenRef MoveAxis(SceneObject& target, Axis axis, float to, float duration, Space space = Space::World);
  /// Moves `target` to `to` along `arcs` equal arcs, each rising `height`
  /// above the straight line between start and end (+y of the space).
  TweenRef Jump(SceneObject& target, glm::vec3 to, float height, int arcs, float duration, Space space = Space::World);
  /// Calls `setter` with values from `from` to `to`. The setter is called only
  /// while `target` lives, so it may hold a plain pointer to it.
  TweenRef Float(Handle<Component> target, float from, float to, float duration, std::function<void(float)> setter);

  /// Stops every tween whose target is `target` without completing them; returns how many.
  int Kill(const Trackable& target);
  bool IsTweening(const Trackable& target) const;
  int ActiveCount() const;

 private:
  friend class TweenRef;
  enum class Kind { Move, MoveAxis, Jump, Float };

  struct Tween {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool active = false;
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    Space space = Space::World;
    Axis axis = Axis::X;
    Handle<SceneObject> object;
    Handle<Component> component;  // set for Float only; `object` is then the component's object
    glm::vec3 fromPosition{0.0f};
    glm::vec3 toPosition{0.0f};
    float fromValue = 0.0f;
    float toValue = 0.0f;
    float height = 0.0f;
    int arcs = 0;
    float duration = 0.0f;
    double elapsed = 0.0;
    std::uint64_t bornFrame = 0;
    std::function<void(float)> setter;
    std::function<void()> onComplete;

    const Trackable* Target() const;
    bool TargetAlive() const;
  };

  Tween& Begin(Kind kind, SceneObject& object, float duration, Space space);
  TweenRef RefTo(const Tween& tween) { return TweenRef(this, tween.slot, tween.generation); }
  Tween* Find(std::uint32_t slot, std::uint32_t generation);
  void Apply(Tween& tween, float eased, bool done);
  static void Finish(Tween& tween);

  // Boxed so that a tween stays put while a setter or completion grows the pool.
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace engine
