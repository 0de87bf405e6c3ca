/*
 * Converts between world space and Screen's pixels and intersects rays with planes. Projection,
 * unprojection and perspective rays share VerticalFieldOfView, so they agree when the aspect ratio
 * changes. No matrix is cached: each call reads the transform and Screen again.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace engine {

std::optional<glm::vec3> Ray::HitPlane(glm::vec3 point, glm::vec3 normal) const {
  const float facing = glm::dot(direction, normal);
  // Nearly parallel: dividing by so small a value would give a huge or infinite distance.
  if (std::abs(facing) < 1e-6f) return std::nullopt;
  const float distance = glm::dot(point - origin, normal) / facing;
  if (distance < 0) return std::nullopt;
  return At(distance);
}

void Camera::SetAsMain() { GetScene().SetMainCamera(this); }

bool Camera::IsMain() const { return GetScene().MainCamera() == this; }

float Camera::VerticalFieldOfView() const {
  const float aspect = Screen::Aspect();
  if (!(widthKeptBelow > 0.0f) || aspect >= widthKeptBelow) return fieldOfView;
  // Half the view's width at distance 1 for the reference ratio. With 60° kept below ratio 1, an
  // aspect of 0.5 gives 0.577 / 0.5 = 1.155, about 98° vertically.
  const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * widthKeptBelow;
  return glm::degrees(2.0f * std::atan(halfWidth / aspect));
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The object's scale is left out, so view depth stays in world units.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // GL looks down -z; this camera looks down its +z, hence the flip.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float aspect = Screen::Aspect();
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(VerticalFieldOfView()), aspect, nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // Keeps the division finite for a point in the camera's own plane, where perspective w is 0.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  return {(ndc.x * 0.5f + 0.5f) * Screen::Size().x, (ndc.y * 0.5f + 0.5f) * Screen::Size().y, -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  const glm::vec2 ndc = glm::vec2(screen) / Screen::Size() * 2.0f - 1.0f;
  const float depth = screen.z;
  // In perspective the visible half height grows with depth; in orthographic it is the same
  // everywhere.
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(glm::radians(VerticalFieldOfView()) * 0.5f) * depth;
  const glm::vec4 view{ndc.x * halfHeight * Screen::Aspect(), ndc.y * halfHeight, -depth, 1.0f};
  return glm::vec3(glm::inverse(ViewMatrix()) * view);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  const glm::vec3 nearPoint = ScreenToWorldPoint({screen, nearClip});
  if (orthographic) return {nearPoint, glm::normalize(GetTransform().Forward())};
  // A second point on the same pixel, one unit deeper, gives the perspective ray its direction.
  const glm::vec3 farPoint = ScreenToWorldPoint({screen, nearClip + 1.0f});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
