#pragma once

#include <memory>

#include "engine/render/RenderLayer.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiDrawer;

/// Turns a scene's canvases into the renderer's extra draws: world canvases
/// inside the 3D pass (those on top after it), screen canvases over it. Made
/// by UiSystem.
class UiRenderLayer : public RenderLayer {
 public:
  explicit UiRenderLayer(Scene& scene);
  ~UiRenderLayer() override;

  void Build(const RenderFrame& frame) override;
  void DrawInScene(const RenderFrame& frame, gl::Dialect dialect) override;
  void DrawOverlay(const RenderFrame& frame, gl::Dialect dialect) override;
  void AddToDigest(FrameDigest& digest) const override;

  /// What the last frame built.
  const UiDrawList& LastList() const { return list_; }

 private:
  void AddCanvas(const UiCanvas& canvas, std::vector<UiBatch>& batches, int view);
  void AddImage(const UiNode& node, std::vector<UiBatch>& batches, int view);
  void AddLabel(const UiNode& node, std::vector<UiBatch>& batches, int view);
  UiDrawer& Drawer(gl::Dialect dialect);

  CanvasTree tree_;
  std::vector<int> order_;  // canvases as drawn
  UiDrawList list_;
  std::unique_ptr<UiDrawer> drawer_;  // made at the first draw, with the GL context current
};

}  // namespace engine
