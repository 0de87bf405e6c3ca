/*
 * Looks up the uniform locations of the camera, fog and light once at construction, so that each
 * Set only uploads values.
 */
#include "engine/render/detail/SceneUniforms.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

using namespace gl;

SceneUniforms::SceneUniforms(const Shader& shader)
    : viewProjection_(shader.Uniform("uViewProjection")),
      cameraPosition_(shader.Uniform("uCameraPosition")),
      fog_(shader.Uniform("uFog")),
      fogColor_(shader.Uniform("uFogColor")) {}

// The shader these locations came from must be in use, because glUniform calls write to the
// current program. A uniform the shader lacks has location -1, which GL silently ignores.
void SceneUniforms::Set(const glm::mat4& viewProjection, const FogUniforms& fog) const {
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(cameraPosition_, 1, glm::value_ptr(fog.cameraPosition));
  glUniform4fv(fog_, 1, glm::value_ptr(fog.fog));
  glUniform3fv(fogColor_, 1, glm::value_ptr(fog.color));
}

LightUniforms::LightUniforms(const Shader& shader)
    : direction_(shader.Uniform("uLightDirection")),
      color_(shader.Uniform("uLightColor")),
      ambient_(shader.Uniform("uAmbient")) {}

// Needs its shader in use as well.
void LightUniforms::Set(const RenderFrame& frame) const {
  glUniform3fv(direction_, 1, glm::value_ptr(frame.lightDirection));
  glUniform3fv(color_, 1, glm::value_ptr(frame.lightColor));
  glUniform3fv(ambient_, 1, glm::value_ptr(frame.ambient));
}

}  // namespace engine
