/*
 * Builds the canvas that the screens live on, loads each screen by name when it is first asked
 * for, and converts points between the world, the screen and the canvas. Init has to run first,
 * since layers and conversions go through MainCanvas and give null, zero or no change without it.
 * Loaded screens stay in Screens, so opening one again reuses the same object and its state.
 */
#include "game/ui/GlobalCanvas.h"

#include <cstdio>
#include <cstdlib>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiProjection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void GlobalCanvas::Init() {
  const engine::Template* root = engine::Resources::LoadTemplate("Prefabs/UI/GlobalCanvasGroup");
  if (!root) return;
  engine::SceneObject& clone = root->Instantiate(GetScene());
  clone.SetName("GlobalCanvasGroup");
  MainCanvas = clone.GetTransform().Find("GlobalCanvas");
  engine::Transform* mask = MainCanvas ? MainCanvas->Find("UIMask") : nullptr;
  engine::Transform* camera = clone.GetTransform().Find("UICamera");
  if (!MainCanvas || !mask || !camera) {
    engine::Log::Error("ui: Prefabs/UI/GlobalCanvasGroup.json needs \"GlobalCanvas\" with \"UIMask\", and \"UICamera\"; "
                       "fix the template");
    return;
  }
  MaskCanvasGroup = mask->Object().GetComponent<engine::CanvasGroup>();
  canvasGroup = MainCanvas->Object().GetComponent<engine::CanvasGroup>();
  UICamera = camera->Object().GetComponent<engine::Camera>();
}

engine::Transform* GlobalCanvas::GetUILayer(UILayer uILayer) const {
  // The enum's number is used as a child index, so the order of the layers in the template has to
  // match the order of UILayer.
  return MainCanvas ? MainCanvas->Child(static_cast<int>(uILayer)) : nullptr;
}

glm::vec2 GlobalCanvas::WidgetScreenCenter(const engine::SceneObject& widget) const {
  // Headless, nothing has placed the canvas since the last tap: lay it out first.
  engine::UiSystem::Of(GetScene()).Layout();
  const glm::vec2 centre = engine::RectTransform::RectOf(widget).Center();
  // The rect is in the widget's own space, so its centre goes through the transform before it can
  // be projected.
  const glm::vec3 world = widget.GetTransform().TransformPoint({centre, 0.0f});
  // A canvas drawn without a camera lies in screen pixels.
  return UICamera ? glm::vec2(UICamera->WorldToScreenPoint(world)) : glm::vec2(world);
}

// The layer counts only on the first request, when the screen is created under it. Later requests
// find the screen by name alone and leave it where it is.
UIBase* GlobalCanvas::FindScreen(const std::string& uiName, UILayer uILayer) {
  auto it = Screens.find(uiName);
  if (it == Screens.end()) {
    const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/UI/" + uiName);
    engine::Transform* layer = GetUILayer(uILayer);
    if (!t || !layer) {
      engine::Log::Error("未找到该UI界面：" + uiName);
      // A screen that cannot load leaves the game stuck on the one before it, asking again
      // every frame: it is reported once and the game stops, as for any broken asset.
      std::fflush(nullptr);
      // Ends the process without running exit handlers or static destructors, which is why the
      // streams are flushed by hand just before.
      std::_Exit(2);
    }
    engine::SceneObject& clone = t->Instantiate(GetScene(), layer);
    // Hidden until Open shows it, so a lookup alone puts nothing on the screen.
    clone.SetActive(false);
    clone.SetName(uiName);
    UIBase* screen = clone.GetComponent<UIBase>();
    if (!screen) {
      engine::Log::Error("ui: Prefabs/UI/" + uiName + ".json has no screen component on its root; add it");
      // The copy is not stored, so the next request for this name loads the template again.
      GetScene().Destroy(clone);
      return nullptr;
    }
    // Runs once per loaded screen, while Open may run many times. The screen enters Screens only
    // afterwards, so an Init that looked up its own name would load a second copy.
    screen->Init();
    it = Screens.emplace(uiName, screen).first;
  }
  return it->second;
}

void GlobalCanvas::OpenUI(const std::string& uiName, UILayer uILayer) {
  if (canvasGroup) canvasGroup->SetInputEnabled(false);
  if (UIBase* screen = FindUI<UIBase>(uiName, uILayer)) {
    screen->ChangeUIData();
    // Brings the screen in front of the others in its layer before it opens.
    screen->GetTransform().SetAsLastSibling();
    screen->Open();
  }
  if (canvasGroup) canvasGroup->SetInputEnabled(true);
}

void GlobalCanvas::CloceUI(const std::string& uiName) {
  if (canvasGroup) canvasGroup->SetInputEnabled(false);
  if (UIBase* screen = FindUI<UIBase>(uiName, UILayer::Middle)) screen->Close();
  if (canvasGroup) canvasGroup->SetInputEnabled(true);
}

// As on the engines this was built for, a miss leaves the output as it was.
void GlobalCanvas::UIToScreen(glm::vec2 screenPoint, glm::vec3& worldPoint) const {
  if (!MainCanvas) return;
  if (auto hit = engine::ScreenToUiPlane(*MainCanvas, screenPoint, UICamera)) worldPoint = *hit;
}

glm::vec3 GlobalCanvas::CalWorldPositionToLocalRect(glm::vec3 worldPosition) const {
  // Two cameras take part: the main one projects the game's world to the screen, and UICamera
  // takes that point on to the canvas. A point that misses the canvas gives zero, as a missing
  // canvas or camera does.
  auto* main = dynamic_cast<engine::Camera*>(GetScene().MainCamera());
  if (!MainCanvas || !main) return glm::vec3(0.0f);
  const glm::vec3 screen = main->WorldToScreenPoint(worldPosition);
  const glm::vec2 local = engine::ScreenToUiLocal(*MainCanvas, glm::vec2(screen), UICamera).value_or(glm::vec2(0.0f));
  return {local.x, local.y, 0.0f};
}
