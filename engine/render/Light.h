#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Registered.h"

namespace engine {

/// The scene's directional light: it shines along its object's forward (+z)
/// axis. The renderer uses the first active one; with none, lit materials
/// show their plain colour.
class Light : public Component {
 public:
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  /// Light that reaches every surface, whatever way it faces.
  glm::vec3 ambient{0.35f};

  glm::vec3 Direction() const;

 private:
  Registered<Light> registered_{this};
};

}  // namespace engine
