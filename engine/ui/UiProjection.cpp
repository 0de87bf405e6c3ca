/*
 * Takes points between the screen, the world and a widget's plane in a chain: the line of sight is
 * cut with the plane, and the hit is moved into the widget's local frame. A miss at the plane step
 * comes back empty from the later ones too.
 */
#include "engine/ui/UiProjection.h"

#include "engine/core/Transform.h"

namespace engine {

Ray ScreenRay(glm::vec2 screen, const Camera* uiCamera) {
  // Far enough back to stay behind any widget's z.
  return uiCamera ? uiCamera->ScreenPointToRay(screen) : Ray{{screen, -1e4f}, {0, 0, 1}};
}

std::optional<glm::vec3> ScreenToUiPlane(const Transform& ui, glm::vec2 screen, const Camera* uiCamera) {
  // The plane's normal is the local +z axis turned by the object's rotation, so a tilted canvas is
  // hit where it really lies.
  return ScreenRay(screen, uiCamera).HitPlane(ui.Position(), ui.Rotation() * glm::vec3(0, 0, 1));
}

std::optional<glm::vec2> ScreenToUiLocal(const Transform& ui, glm::vec2 screen, const Camera* uiCamera) {
  const auto world = ScreenToUiPlane(ui, screen, uiCamera);
  if (!world) return std::nullopt;
  return glm::vec2(ui.InverseTransformPoint(*world));
}

std::optional<glm::vec2> WorldToUiLocal(const Transform& ui, glm::vec3 world, const Camera& worldCamera,
                                        const Camera* uiCamera) {
  return ScreenToUiLocal(ui, glm::vec2(worldCamera.WorldToScreenPoint(world)), uiCamera);
}

}  // namespace engine
