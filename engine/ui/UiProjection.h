#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"

namespace engine {

class Transform;

// Points between the screen, the world and a canvas. `ui` is a canvas or a
// widget; its plane is its object's local XY plane. `uiCamera` is the camera
// its screen canvas is drawn through (Canvas::UiCamera()), null for a canvas
// drawn in screen pixels. Screen points are pixels, origin at the bottom-left.

/// The line of sight through a screen point: the camera's ray, or without
/// one a line along +z through the pixel (world x, y = pixels there).
Ray ScreenRay(glm::vec2 screen, const Camera* uiCamera);
/// Where the screen point meets `ui`'s plane, in world space; nothing when the
/// line of sight runs parallel to the plane or away from it.
std::optional<glm::vec3> ScreenToUiPlane(const Transform& ui, glm::vec2 screen, const Camera* uiCamera);
/// The same point in `ui`'s local frame: canvas units from its pivot.
std::optional<glm::vec2> ScreenToUiLocal(const Transform& ui, glm::vec2 screen, const Camera* uiCamera);
/// Where a world position, as `worldCamera` (the main camera) shows it, lies
/// in `ui`'s local frame: for placing a widget over a 3D object.
std::optional<glm::vec2> WorldToUiLocal(const Transform& ui, glm::vec3 world, const Camera& worldCamera,
                                        const Camera* uiCamera);

}  // namespace engine
