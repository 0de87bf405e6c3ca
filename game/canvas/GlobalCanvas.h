#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "game/canvas/UIBase.h"
#include "game/canvas/UILayer.h"
#include "game/core/SingleMono.h"

namespace engine {
class Camera;
class CanvasGroup;
}  // namespace engine

/// The UI root: four layer containers under the main canvas, the full-screen
/// mask, and the screens by name, each created on first use and kept.
class GlobalCanvas : public SolvEngine::SingleMono<GlobalCanvas> {
 public:
  /// The screens created so far; entries are never removed.
  std::map<std::string, UIBase*> Screens;
  engine::CanvasGroup* MaskCanvasGroup = nullptr;
  engine::Camera* UICamera = nullptr;

  void Init();
  /// The screen `uiName`, created under `uILayer` on first use; null when its
  /// template is missing or the screen is not a T.
  template <class T>
  T* FindUI(const std::string& uiName, UILayer uILayer) {
    return dynamic_cast<T*>(FindScreen(uiName, uILayer));
  }
  engine::Transform* GetUILayer(UILayer uILayer) const;
  void OpenUI(const std::string& uiName, UILayer uILayer);
  void CloceUI(const std::string& uiName);
  /// The world point where a screen point (pixels) meets the main canvas's plane.
  void UIToScreen(glm::vec2 screenPoint, glm::vec3& worldPoint) const;
  /// A world position seen by the main camera, in the main canvas's local units.
  glm::vec3 CalWorldPositionToLocalRect(glm::vec3 worldPosition) const;
  /// Where the centre of a widget of the main canvas is on the screen, in pixels.
  glm::vec2 WidgetScreenCenter(const engine::SceneObject& widget) const;
  /// Where the centre of a widget is on the main canvas, in canvas units from its
  /// centre: the anchored position a centre-anchored widget of a full-screen
  /// screen takes to sit over it.
  glm::vec2 WidgetCanvasPoint(const engine::SceneObject& widget) const;

 private:
  UIBase* FindScreen(const std::string& uiName, UILayer uILayer);

  engine::Transform* MainCanvas = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
};
