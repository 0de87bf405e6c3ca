/*
 * Builds canvases, plain widgets, images and buttons in a scene. AddButton extends the object
 * AddImage made, which in turn extends the one AddWidget made, and Object() on a returned
 * component gives the parent for the next widget. Creation order sets sibling order, and with it
 * what lies on top.
 */
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// Small widget trees built in code for the UI tests.
namespace ui_test {

inline engine::Canvas& AddCanvas(engine::Scene& scene, const std::string& name = "Canvas",
                                 engine::Canvas::Mode mode = engine::Canvas::Mode::ScreenSpace) {
  auto& o = scene.CreateObject(name);
  o.AddComponent<engine::RectTransform>();
  auto& canvas = o.AddComponent<engine::Canvas>();
  // A WorldSpace canvas gets no size here; the tests that use one set it through its
  // RectTransform.
  canvas.mode = mode;
  return canvas;
}

/// A point-anchored widget at `position` (canvas units from the parent's centre) of `size`.
inline engine::RectTransform& AddWidget(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                        glm::vec2 position, glm::vec2 size) {
  auto& o = scene.CreateObject(name, &parent.GetTransform());
  auto& rect = o.AddComponent<engine::RectTransform>();
  // Anchors and pivot keep their defaults; a caller that wants a stretched or corner-bound widget
  // changes them on the returned rect.
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

inline engine::Image& AddImage(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                               glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  auto& image = AddWidget(scene, parent, name, position, size).Object().AddComponent<engine::Image>();
  image.SetColor(color);
  return image;
}

inline engine::Button& AddButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                 glm::vec2 position, glm::vec2 size) {
  auto& o = AddImage(scene, parent, name, position, size, {1, 1, 1, 1}).Object();
  return o.AddComponent<engine::Button>();
}

}  // namespace ui_test
