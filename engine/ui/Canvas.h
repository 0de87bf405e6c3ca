#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Registered.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

/// The root of a tree of widgets (its object's children, drawn and hit in
/// sibling order, parents before children).
///
/// Screen space: drawn over the finished 3D frame, takes the pointer, and is
/// laid out on a reference resolution (720×1280 by default) scaled to the
/// screen. `match` picks the rule: 0 keeps the reference width across the
/// screen (the canvas grows or shrinks in height with the aspect ratio), 1
/// keeps the reference height, values between blend the two logarithmically.
/// `expand` instead keeps the whole reference rectangle on screen at any
/// aspect ratio: the canvas is the reference size grown along one side.
/// With a UI camera the canvas is placed `planeDistance` in front of it,
/// filling its view, and drawn through it; without one it lies in screen
/// pixels (world x, y = pixels, z = 0). Either way the UI drives the canvas
/// object's Transform.
///
/// World space: a panel standing in the 3D scene on the object's local XY
/// plane (a gate board, the counter above the car), sized by its
/// RectTransform, placed by its Transform, drawn by the main camera with
/// depth and fog and unlit, as world text is. It takes no pointer input.
///
/// A Canvas below another canvas is only a container of the outer one.
class Canvas : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Canvas;
  using KindOf = Canvas;
  Canvas() : Component(kKind) {}

  enum class Mode { ScreenSpace, WorldSpace };

  Mode mode = Mode::ScreenSpace;
  glm::vec2 referenceResolution{720.0f, 1280.0f};
  float match = 0.0f;
  bool expand = false;
  bool onTop = false;
  /// Screen canvases draw in rising order (equal: creation order); higher ones are hit first.
  int sortOrder = 0;
  /// World units in front of the UI camera.
  float planeDistance = 100.0f;

  /// The camera a screen canvas is drawn through; null draws it in screen
  /// pixels (also when the camera is destroyed or hidden).
  void SetCamera(Camera* camera);
  /// Null unless a screen canvas has an active camera.
  Camera* UiCamera() const;

  /// Screen pixels per canvas unit (screen canvases; 1 for world canvases).
  float ScaleFactor() const;
  /// The canvas rectangle in its local frame: a screen canvas is the screen
  /// divided by ScaleFactor, centred on its origin; a world canvas is its
  /// RectTransform's size around its pivot.
  RectTransform::Rect Rect() const;
  /// True unless the canvas lies below another canvas.
  bool IsRoot() const;

  /// Drives a screen canvas' Transform to where the screen shows it now (the
  /// UI step does this every frame).
  void PlaceOnScreen();

 private:
  Handle<Camera> camera_;
  Registered<Canvas> registered_{this};
};

}  // namespace engine
