/*
 * Hit-tests the pointer against a canvas tree and turns the result into presses and clicks. Run
 * remembers the button where the pointer went down and clicks it only if the release lands on that
 * same button while it is active and enabled. HitNode and ButtonHit read the tree as last built,
 * so Run, ButtonAt and WidgetAt build it before calling them.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiProjection.h"

namespace engine {

UiSystem::UiSystem(Scene& scene) : scene_(scene), layer_(scene) {}

UiSystem& UiSystem::Of(Scene& scene) {
  if (auto* ui = scene.GetSystem<UiSystem>()) return *ui;
  return scene.AddSystem(std::make_unique<UiSystem>(scene));
}

void UiSystem::Run(float) {
  if (!Pointer::Held() && !Pointer::Released() && !pressed_) {
    SetPressed(nullptr);
    return;
  }
  // The tree is only needed to hit-test: while a drag that began on no button
  // goes on (steering), nothing is asked of it.
  const bool hitTest = Pointer::Pressed() || pressed_;
  if (hitTest) tree_.Build(scene_);
  const glm::vec2 at = Pointer::Position();
  if (Pointer::Pressed()) pressed_ = ButtonHit(at);
  Button* down = pressed_.Get();
  // A remembered button implies hitTest was true, so the tree was built in this call.
  Button* over = down ? ButtonHit(at) : nullptr;
  const bool onIt = down && over == down && down->IsActiveAndEnabled();
  if (Pointer::Released()) {
    // The press is forgotten before Click runs, so code started by the click finds no press in
    // progress.
    pressed_.Reset();
    SetPressed(nullptr);
    if (onIt) down->Click();
    return;
  }
  // The pointer is neither held nor released, so the press ended without a release and is dropped
  // with no click.
  if (!Pointer::Held()) pressed_.Reset();
  // The pressed look goes when the pointer slides off the button and returns if it slides back
  // while held.
  SetPressed(onIt && Pointer::Held() ? down : nullptr);
}

void UiSystem::SetPressed(Button* button) {
  if (Button* shown = shownPressed_.Get(); shown && shown != button) shown->pressed_ = false;
  shownPressed_ = button;
  if (button) button->pressed_ = true;
}

int UiSystem::HitNode(glm::vec2 screen) const {
  const auto& nodes = tree_.Nodes();
  const auto& canvases = tree_.Canvases();
  // Screen canvases come first and the last drawn is on top: search backwards.
  for (size_t c = canvases.size(); c-- > 0;) {
    const Canvas& canvas = *canvases[c].canvas;
    if (canvas.mode != Canvas::Mode::ScreenSpace) continue;
    const Ray ray = ScreenRay(screen, canvas.UiCamera());
    for (int i = canvases[c].firstNode + canvases[c].nodeCount; i-- > canvases[c].firstNode;) {
      const UiNode& node = nodes[static_cast<size_t>(i)];
      // Nodes that take no input or show nothing let the search go on to what lies beneath.
      if (!node.input || !(node.image || node.label || node.button)) continue;
      const glm::mat4 toLocal = glm::inverse(node.world);
      const glm::vec3 origin(toLocal * glm::vec4(ray.origin, 1.0f));
      const glm::vec3 direction(toLocal * glm::vec4(ray.direction, 0.0f));
      if (std::abs(direction.z) < 1e-9f) continue;
      // In local space the widget lies at z = 0, so this solves origin.z + direction.z * along =
      // 0: origin.z 10 and direction.z -2 give 5. A negative result lies behind the ray's start.
      const float along = -origin.z / direction.z;
      if (along < 0.0f) continue;
      if (node.rect.Contains(glm::vec2(origin + direction * along))) return i;
    }
  }
  return -1;
}

SceneObject* UiSystem::WidgetAt(glm::vec2 screen) {
  tree_.Build(scene_);
  const int hit = HitNode(screen);
  return hit < 0 ? nullptr : tree_.Nodes()[static_cast<size_t>(hit)].object;
}

Button* UiSystem::ButtonAt(glm::vec2 screen) {
  tree_.Build(scene_);
  return ButtonHit(screen);
}

Button* UiSystem::ButtonHit(glm::vec2 screen) const {
  const auto& nodes = tree_.Nodes();
  // Climbs from the top-most hit to its nearest button, so a label inside a button counts as the
  // button. A hit with no button above it ends the search; buttons covered by it are not tried.
  for (int i = HitNode(screen); i >= 0; i = nodes[static_cast<size_t>(i)].parent)
    if (nodes[static_cast<size_t>(i)].button) return nodes[static_cast<size_t>(i)].button;
  return nullptr;
}

}  // namespace engine
