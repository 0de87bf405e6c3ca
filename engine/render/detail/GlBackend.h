#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/WorldShaders.h"
#include "engine/render/detail/GlFunctions.h"
#include "engine/render/detail/GlTextureCache.h"
#include "engine/render/detail/Shader.h"
#include "engine/render/detail/TextDrawer.h"

namespace engine {

class RenderLayer;

/// Uploads and draws a RenderFrame with GL. Owns every GL object the renderer
/// uses, so the context must be current from construction to destruction.
class GlBackend {
 public:
  /// Throws ShaderError when a shader does not compile.
  explicit GlBackend(gl::Dialect dialect);
  ~GlBackend();

  /// Draws into the framebuffer bound now, `width` × `height` pixels, with the
  /// layers' parts in the 3D pass and over it.
  void Draw(const RenderFrame& frame, int width, int height, std::span<RenderLayer* const> layers);

 private:
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    bool doubleSided = false;
  };
  void DrawScene(const RenderFrame& frame, std::span<RenderLayer* const> layers);
  void BindInstances(size_t byteOffset);
  void ExpandParticles(const RenderFrame& frame);

  void DrawSky(const RenderFrame& frame);
  void DrawShadows(const RenderFrame& frame, const glm::mat4& viewProjection);
  void UseWater(const RenderFrame& frame, const glm::mat4& viewProjection);
  void DrawFoam(const RenderFrame& frame, const glm::mat4& viewProjection);
  // Unit planes, one an instance, blended over what is drawn with the shader in use.
  void DrawPlanes(std::span<const MeshInstance> planes, GLuint buffer, size_t& capacity);

  gl::Dialect dialect_;
  Shader mesh_;
  Shader sky_;
  Shader water_;
  Shader shadow_;
  Shader foam_;
  Shader particle_;
  TextDrawer text_;
  struct {
    SceneUniforms scene;
    LightUniforms light;
    GLint texture, lit, bevel;
  } meshUniforms_;
  SceneUniforms particleUniforms_;
  struct {
    GLint inverseRotationProjection, zenith, horizon, sunDirection;
  } skyUniforms_;
  struct {
    SceneUniforms scene;
    LightUniforms light;
    GLint time, skyColor;
  } waterUniforms_;
  SceneUniforms shadowUniforms_;
  SceneUniforms foamUniforms_;
  GLint foamTime_ = -1, foamReach_ = -1;
  GLuint skyVao_ = 0;
  GLuint skyBuffer_ = 0;
  // The sky grid's corners (two triangles a cell), rebuilt each frame round the horizon.
  std::array<glm::vec2, 6 * shaders::kSkyColumns*(shaders::kSkyRows + 1)> skyCorners_{};
  GLuint shadowBuffer_ = 0;
  size_t shadowCapacity_ = 0;
  GLuint foamBuffer_ = 0;
  size_t foamCapacity_ = 0;
  std::vector<MeshInstance> foamPlanes_;
  std::array<GpuMesh, kBuiltinMeshCount> meshes_{};
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint particleVao_ = 0;
  GLuint particleBuffer_ = 0;
  size_t particleCapacity_ = 0;
  std::vector<ParticleVertex> particleVertices_;
  GlTextureCache textures_;  // by TextureLibrary id
  std::vector<size_t> batchOffsets_;
};

}  // namespace engine
