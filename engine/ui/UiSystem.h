#pragma once

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/UiRenderLayer.h"

namespace engine {

class Button;

/// The UI of a scene: in the input phase it lays out the canvases and turns
/// the pointer into button presses and clicks; its render layer draws the
/// canvases. Add it after the PointerInput system, so it reads this frame's
/// pointer. Hits go to screen canvases only: the top-most widget (Image,
/// TextLabel or Button) under the pointer in drawing order whose groups all
/// take input; the tap belongs to the nearest Button at or above that widget.
class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene);

  /// The scene's UI; adds one (after every system added so far) on first use.
  static UiSystem& Of(Scene& scene);

  FramePhase Phase() const override { return FramePhase::Input; }
  void Run(float dt) override;

  /// The button a tap at `screen` (pixels, bottom-left origin) would reach
  /// now; null when none. Lays the canvases out first.
  Button* ButtonAt(glm::vec2 screen);
  /// Lays every canvas out now (placing screen canvases before their cameras
  /// and widgets in their rects), as the next input step or frame would.
  void Layout() { tree_.Build(scene_); }
  /// The top-most widget taking input at `screen` now; null when none.
  SceneObject* WidgetAt(glm::vec2 screen);

  const UiRenderLayer& RenderLayer() const { return layer_; }

 private:
  int HitNode(glm::vec2 screen) const;
  Button* ButtonHit(glm::vec2 screen) const;
  void SetPressed(Button* button);

  Scene& scene_;
  CanvasTree tree_;
  UiRenderLayer layer_;
  Handle<Button> pressed_;  // where the held pointer went down
  Handle<Button> shownPressed_;
};

}  // namespace engine
