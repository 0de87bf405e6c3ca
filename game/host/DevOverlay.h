#pragma once

namespace engine {
class Scene;
class TextLabel;
}  // namespace engine

/// The development build's frame statistics in a corner of the screen: frame
/// time, frames a second, draw calls and the physics step's time, averaged
/// over half a second so that they can be read.
class DevOverlay {
 public:
  /// Puts the overlay ("Prefabs/UI/DevOverlay") on the scene.
  explicit DevOverlay(engine::Scene& scene);

  /// One frame: its wall-clock seconds from start to start, the seconds its
  /// physics took, and what the renderer drew.
  void Record(float frameSeconds, float physicsSeconds, int drawCalls);

  static constexpr float kShownEvery = 0.5f;

 private:
  engine::TextLabel* text_ = nullptr;
  int frames_ = 0;
  float seconds_ = 0.0f;
  float physics_ = 0.0f;
  float longest_ = 0.0f;
  int drawCalls_ = 0;
};
