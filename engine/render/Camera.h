#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A half line in world space; `direction` has unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 At(float distance) const { return origin + direction * distance; }
  /// Where the ray meets the plane through `point` with normal `normal`;
  /// nothing when it runs parallel to the plane or the plane lies behind it.
  std::optional<glm::vec3> HitPlane(glm::vec3 point, glm::vec3 normal) const;
};

/// Distance fog: surfaces fade linearly into `color` between `start` and
/// `end` world units from the camera.
struct Fog {
  bool enabled = false;
  glm::vec3 color{0.7f, 0.8f, 0.9f};
  float start = 60.0f;
  float end = 300.0f;
};

/// Looks along its object's forward (+z) axis with +y up, so world +x shows
/// on the right. Screen points are pixels of Screen, origin at the bottom-left
/// corner, y up; the third component is the distance in front of the camera in
/// world units (negative behind it).
class Camera : public Component {
 public:
  /// Vertical field of view in degrees (perspective only).
  float fieldOfView = 60.0f;
  /// An aspect ratio (width / height); on screens narrower than it the
  /// vertical view widens so that the view keeps the width it has at that
  /// ratio (a tall phone then sees more above and below, not less beside).
  /// 0: the vertical view is always `fieldOfView`.
  float widthKeptBelow = 0.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  /// Half the height of the view in world units (orthographic only).
  float orthographicSize = 5.0f;
  /// Linear RGBA the frame starts from.
  glm::vec4 clearColor{0.45f, 0.7f, 0.95f, 1.0f};
  Fog fog;

  /// Makes this the scene's main camera, the one the renderer draws with.
  void SetAsMain();
  bool IsMain() const;

  /// The vertical field of view in degrees for Screen's current aspect ratio.
  float VerticalFieldOfView() const;
  glm::mat4 ViewMatrix() const;
  /// For Screen's current aspect ratio.
  glm::mat4 ProjectionMatrix() const;

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  /// Inverse of WorldToScreenPoint: `screen` is (x, y, distance in front).
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  /// The ray from the near plane through a screen point.
  Ray ScreenPointToRay(glm::vec2 screen) const;
};

}  // namespace engine
