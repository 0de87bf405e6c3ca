#pragma once

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/detail/GlFunctions.h"
#include "engine/render/detail/Shader.h"

namespace engine {

/// Distance fog as the shaders take it; `fog.z` 0 turns it off (screen-space text).
struct FogUniforms {
  glm::vec3 cameraPosition{0.0f};
  glm::vec4 fog{0.0f};  // start, end, on, unused
  glm::vec3 color{0.0f};

  static FogUniforms Of(const RenderFrame& frame) { return {frame.cameraPosition, frame.fog, frame.fogColor}; }
};

/// Where a shader drawn in the scene with fog (shaders::kFogFunctions) has its view-projection
/// and fog uniforms; Set() writes them into the program in use, which must be `shader`.
class SceneUniforms {
 public:
  SceneUniforms() = default;
  explicit SceneUniforms(const Shader& shader);
  void Set(const glm::mat4& viewProjection, const FogUniforms& fog) const;

 private:
  GLint viewProjection_ = -1, cameraPosition_ = -1, fog_ = -1, fogColor_ = -1;
};

/// Where a lit shader has the frame's light; Set() writes it into the program in use.
class LightUniforms {
 public:
  LightUniforms() = default;
  explicit LightUniforms(const Shader& shader);
  void Set(const RenderFrame& frame) const;

 private:
  GLint direction_ = -1, color_ = -1, ambient_ = -1;
};

}  // namespace engine
