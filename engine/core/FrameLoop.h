#pragma once

namespace engine {

class Scene;

/// Runs frames of one scene in the engine's fixed order:
/// input, main-thread posts, physics, component updates, delayed calls,
/// timed sequences, tweens, deferred destruction, render.
class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene) : scene_(scene) {}

  /// One frame advancing the game by `dt` seconds.
  void RunFrame(float dt);
  /// The fixed-step driver of tests and headless runs.
  void RunFrames(int count, float dt);
  /// Frames of `dt` until at least `seconds` of game time have passed.
  void RunSeconds(float seconds, float dt);
  /// How many frames of `dt` RunSeconds runs for `seconds`.
  static int FramesFor(float seconds, float dt);

  Scene& GetScene() const { return scene_; }

 private:
  Scene& scene_;
};

}  // namespace engine
