#pragma once

#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/GlDialect.h"
#include "engine/render/GroundShadows.h"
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
  /// Objects left out because they lie wholly outside the camera's view.
  int culled = 0;
};

/// Draws the scene through its main camera at the render phase: opaque
/// meshes, then transparent ones far to near, then world text, then
/// particles, then the scene's RenderLayers over everything. Objects sharing
/// mesh, texture and flags are one instanced draw; objects wholly outside the
/// view (beside, behind, beyond the far plane) are left out before anything
/// reaches the GPU.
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
  /// On: a frame that would draw the same picture as the last one drawn is
  /// not drawn (Drew() says so), which spares an idle screen the GPU's (or a
  /// software rasteriser's) work. Off by default.
  void SetSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
  /// The next frame is drawn even when unchanged (the window lost its picture).
  void Redraw() { redraw_ = true; }
  /// While held, frames are neither built nor drawn: a fast-forward shows only its last frame.
  /// What the game decides never depends on drawing, so it plays the same.
  void SetHeld(bool held) { held_ = held; }
  /// Whether the last frame reached the framebuffer.
  bool Drew() const { return drew_; }
  const RenderFrame& LastFrame() const { return frame_; }
  bool Draws() const { return backend_ != nullptr; }

 private:
  void Build();
  void AddMeshes(const glm::vec3& forward);
  void AddTexts();
  void AddParticles(const glm::vec3& forward);
  MeshBatch& BatchFor(const Material& material, BuiltinMesh mesh);
  bool Visible(const glm::mat4& model, glm::vec3 localCentre, float localRadius) const;
  std::uint64_t Digest() const;
  /// A world sphere (centre, radius) not wholly outside the view.
  bool Visible(glm::vec4 sphere) const;

  Scene& scene_;
  std::unique_ptr<GlBackend> backend_;
  RenderFrame frame_;
  FrameStats stats_;
  std::vector<Font*> fonts_;
  GroundShadows shadows_;
  std::array<glm::vec4, 6> frustum_{};  // planes (normal, offset), inside where dot >= 0
  std::vector<RenderLayer*> layers_;    // this scene's, gathered every frame
  size_t lastBatch_ = 0;                // the batch BatchFor found last
  bool warnedNoCamera_ = false;
  bool skipUnchanged_ = false;
  bool redraw_ = true;
  bool held_ = false;
  bool drew_ = false;
  std::uint64_t lastDigest_ = 0;
};

}  // namespace engine
