#include "game/canvas/GlobalCanvas.h"

#include <cstdio>
#include <cstdlib>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProjection.h"
#include "engine/ui/UiSystem.h"
#include "game/core/AssetCheck.h"

void GlobalCanvas::Init() {
  constexpr const char* kFile = "Prefabs/UI/GlobalCanvasGroup.json";
  const engine::Template* root = engine::Resources::LoadTemplate("Prefabs/UI/GlobalCanvasGroup");
  if (!root) return AssetCheck::NotLoaded();
  engine::SceneObject& clone = root->Instantiate(GetScene());
  clone.SetName("GlobalCanvasGroup");
  engine::Transform& top = clone.GetTransform();
  // Nothing is kept of a root that lacks a piece: no screen is put under half of it.
  canvasGroup = AssetCheck::Find<engine::CanvasGroup>(top, "GlobalCanvas", kFile);
  if (!canvasGroup) return;
  // The layer containers come first, the mask after them.
  if (canvasGroup->GetTransform().ChildCount() <= static_cast<int>(UILayer::Top) + 1)
    return AssetCheck::Missing(kFile, "\"GlobalCanvas\" needs the four layer containers and then \"UIMask\"");
  MaskCanvasGroup = AssetCheck::Find<engine::CanvasGroup>(top, "GlobalCanvas/UIMask", kFile);
  if (!MaskCanvasGroup) return;
  MainCanvas = &canvasGroup->GetTransform();
  // The canvas links its camera; the loader has said so if it is not one, and the canvas is then
  // laid out in screen pixels.
  engine::Transform* camera = top.Find("UICamera");
  UICamera = camera ? camera->Object().GetComponent<engine::Camera>() : nullptr;
}

engine::Transform* GlobalCanvas::GetUILayer(UILayer uILayer) const {
  return MainCanvas ? MainCanvas->Child(static_cast<int>(uILayer)) : nullptr;
}

glm::vec2 GlobalCanvas::WidgetScreenCenter(const engine::SceneObject& widget) const {
  // Headless, nothing has placed the canvas since the last tap: lay it out first.
  engine::UiSystem::Of(GetScene()).Layout();
  const glm::vec2 centre = engine::RectTransform::RectOf(widget).Center();
  const glm::vec3 world = widget.GetTransform().TransformPoint({centre, 0.0f});
  // A canvas drawn without a camera lies in screen pixels.
  return UICamera ? glm::vec2(UICamera->WorldToScreenPoint(world)) : glm::vec2(world);
}

glm::vec2 GlobalCanvas::WidgetCanvasPoint(const engine::SceneObject& widget) const {
  if (!MainCanvas) return glm::vec2(0.0f);
  engine::UiSystem::Of(GetScene()).Layout();
  const glm::vec2 centre = engine::RectTransform::RectOf(widget).Center();
  return glm::vec2(MainCanvas->InverseTransformPoint(widget.GetTransform().TransformPoint({centre, 0.0f})));
}

UIBase* GlobalCanvas::FindScreen(const std::string& uiName, UILayer uILayer) {
  // Without a root (its template failed its check at Init) there is nowhere to put a screen.
  if (!MainCanvas) return nullptr;
  auto it = Screens.find(uiName);
  if (it == Screens.end()) {
    const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/UI/" + uiName);
    engine::Transform* layer = GetUILayer(uILayer);
    if (!t || !layer) {
      // A template that is there but broken has had its line from the loader.
      if (!layer || !engine::Resources::Exists("Prefabs/UI/" + uiName, ".json"))
        engine::Log::Error("未找到该UI界面：" + uiName);
      // Every screen asked for is one the game shows.
      AssetCheck::NotLoaded();
      return nullptr;
    }
    engine::SceneObject& clone = t->Instantiate(GetScene(), layer);
    clone.SetActive(false);
    clone.SetName(uiName);
    UIBase* screen = AssetCheck::Find<UIBase>(clone.GetTransform(), "", "Prefabs/UI/" + uiName + ".json");
    if (!screen) {
      GetScene().Destroy(clone);
      return nullptr;
    }
    screen->Init();
    it = Screens.emplace(uiName, screen).first;
  }
  return it->second;
}

void GlobalCanvas::OpenUI(const std::string& uiName, UILayer uILayer) {
  if (canvasGroup) canvasGroup->SetInputEnabled(false);
  if (UIBase* screen = FindUI<UIBase>(uiName, uILayer)) {
    screen->ChangeUIData();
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

// A screen point whose ray misses the canvas's plane leaves `worldPoint` as it was.
void GlobalCanvas::UIToScreen(glm::vec2 screenPoint, glm::vec3& worldPoint) const {
  if (!MainCanvas) return;
  if (auto hit = engine::ScreenToUiPlane(*MainCanvas, screenPoint, UICamera)) worldPoint = *hit;
}

glm::vec3 GlobalCanvas::CalWorldPositionToLocalRect(glm::vec3 worldPosition) const {
  auto* main = dynamic_cast<engine::Camera*>(GetScene().MainCamera());
  if (!MainCanvas || !main) return glm::vec3(0.0f);
  const glm::vec3 screen = main->WorldToScreenPoint(worldPosition);
  const glm::vec2 local = engine::ScreenToUiLocal(*MainCanvas, glm::vec2(screen), UICamera).value_or(glm::vec2(0.0f));
  return {local.x, local.y, 0.0f};
}
