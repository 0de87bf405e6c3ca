#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Font;
class GlBackend;
class RenderLayer;
struct Material;

/// What the last frame drew.
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  /// Mesh renderers, world texts and particle effects that drew something.
  int objects = 0;
};

/// Draws the scene through its main camera at the render phase: opaque
/// meshes, then transparent ones far to near, then world text, then
/// particles, then the scene's RenderLayers over everything. Objects sharing
/// mesh, texture and flags are one instanced draw.
class Renderer : public SceneSystem {
 public:
  /// Draws into the framebuffer bound at each frame, Screen-sized, with the GL
  /// context current now; that context must outlive the renderer. Throws
  /// ShaderError (with the driver's log) when a shader does not compile.
  Renderer(Scene& scene, gl::Dialect dialect);
  /// The null renderer: builds every frame and its statistics, issues no GL call.
  explicit Renderer(Scene& scene);
  ~Renderer() override;

  FramePhase Phase() const override { return FramePhase::Render; }
  void Run(float dt) override;

  const FrameStats& Stats() const { return stats_; }
  const RenderFrame& LastFrame() const { return frame_; }
  bool Draws() const { return backend_ != nullptr; }

 private:
  void Build();
  void AddMeshes(const glm::vec3& forward);
  void AddTexts();
  void AddParticles(const glm::vec3& forward);
  MeshBatch& BatchFor(const Material& material, BuiltinMesh mesh);

  Scene& scene_;
  std::unique_ptr<GlBackend> backend_;
  RenderFrame frame_;
  FrameStats stats_;
  std::vector<Font*> fonts_;
  std::vector<RenderLayer*> layers_;  // this scene's, gathered every frame
  bool warnedNoCamera_ = false;
};

}  // namespace engine
