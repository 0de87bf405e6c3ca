#pragma once

#include "engine/render/Window.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

/// The game held still behind a "tap to resume" overlay, as a desktop or
/// phone game is when the player looks away: while it is on, whoever runs the
/// frames runs none (no physics, updates, timers or tweens), the sounds of the
/// game's output group are held where they were, and the pointer's presses
/// only end the pause.
class GamePause {
 public:
  /// The overlay ("Prefabs/UI/PauseOverlay") is put on `scene` the first time
  /// the game pauses, in the language the game speaks by then.
  explicit GamePause(engine::Scene& scene) : scene_(scene) {}

  bool On() const { return on_; }
  void Begin();
  void End();
  /// What the window reports: losing the focus, being minimised or sent to the
  /// background pauses; a tap or a key (M aside, which mutes) resumes, unless
  /// the window is minimised.
  void OnWindowEvent(const engine::WindowEvent& event, bool minimized);

  static constexpr const char* kOverlay = "Prefabs/UI/PauseOverlay";

 private:
  engine::Scene& scene_;
  engine::SceneObject* overlay_ = nullptr;
  bool on_ = false;
};
