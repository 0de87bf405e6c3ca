#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

/// A smoothed follow camera: once shown it keeps the offset it found to the
/// car's body, easing towards it every frame. Only the position follows.
class CameraScript : public engine::Component {
 public:
  void Init() {}
  void Show();
  void Update() override;

 private:
  glm::vec3 difference{0.0f};
  bool Isplay = false;
};
