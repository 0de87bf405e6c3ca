#pragma once

#include "engine/render/FrameDigest.h"
#include "engine/render/GlDialect.h"
#include "engine/render/Registered.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Scene;

/// Something outside the renderer that draws into its frames (the UI). A live
/// layer is drawn by its scene's renderer every frame, in creation order; it
/// leaves on destruction, so it may die before or after the renderer.
class RenderLayer {
 public:
  explicit RenderLayer(Scene& scene) : scene_(scene) {}
  virtual ~RenderLayer() = default;
  RenderLayer(const RenderLayer&) = delete;
  RenderLayer& operator=(const RenderLayer&) = delete;

  Scene& LayerScene() const { return scene_; }

  /// The CPU half, every frame right after the renderer built `frame` (also on
  /// the null renderer, and with no main camera: then `frame.hasCamera` is false).
  virtual void Build(const RenderFrame& frame) = 0;
  /// Inside the 3D pass after world text and before particles, only with a main
  /// camera: depth test on (less-or-equal), the layer sets blending and depth writes.
  virtual void DrawInScene(const RenderFrame& frame, gl::Dialect dialect) = 0;
  /// Over the finished 3D frame (or the bare clear colour without a camera).
  virtual void DrawOverlay(const RenderFrame& frame, gl::Dialect dialect) = 0;
  /// Adds what the last Build made to `digest`, for telling an unchanged frame.
  virtual void AddToDigest(FrameDigest& digest) const = 0;

 private:
  Scene& scene_;
  Registered<RenderLayer> registered_{this};
};

}  // namespace engine
