/*
 * Computes the scale and rectangle of a canvas and drives a screen canvas' Transform. ScaleFactor
 * feeds both Rect and PlaceOnScreen, so layout size and drawn size agree. UiCamera decides whether
 * the placement is in front of a camera or in screen pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
// Relative: a canvas seen through a camera is scaled by small numbers (0.0156 world units a
// canvas unit), where a fixed tolerance would miss a whole resize.
bool Near(glm::vec3 a, glm::vec3 b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), 1e-5f * glm::max(glm::abs(a), glm::abs(b)) + 1e-7f));
}
}  // namespace

void Canvas::SetCamera(Camera* camera) { camera_ = camera; }

Camera* Canvas::UiCamera() const {
  if (mode != Mode::ScreenSpace) return nullptr;
  Camera* camera = camera_.Get();
  return camera && camera->IsActiveAndEnabled() ? camera : nullptr;
}

float Canvas::ScaleFactor() const {
  if (mode != Mode::ScreenSpace) return 1.0f;
  // On a 1440×1920 screen with the default reference the ratios are 2 and 1.5: match 0 gives 2,
  // match 1 gives 1.5, match 0.5 about 1.73, and `expand` takes the smaller, 1.5.
  const float byWidth = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
  const float byHeight = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
  if (expand) return std::exp2(std::min(byWidth, byHeight));
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

RectTransform::Rect Canvas::Rect() const {
  if (mode == Mode::ScreenSpace) {
    const glm::vec2 half = Screen::Size() / ScaleFactor() * 0.5f;
    return {-half, half};
  }
  const auto* rect = Object().GetComponent<RectTransform>();
  if (!rect) return {};
  // The pivot sits at the origin: a width of 200 with pivot 0.25 spans -50 to 150.
  return {-rect->Pivot() * rect->SizeDelta(), (1.0f - rect->Pivot()) * rect->SizeDelta()};
}

bool Canvas::IsRoot() const {
  for (const SceneObject* p = Object().Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::PlaceOnScreen() {
  if (mode != Mode::ScreenSpace) return;
  const float scale = ScaleFactor();
  glm::vec3 position{Screen::Size() * 0.5f, 0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float unit = scale;  // world units per canvas unit
  if (const Camera* camera = UiCamera()) {
    const Transform& eye = camera->GetTransform();
    position = eye.Position() + eye.Forward() * planeDistance;
    rotation = eye.Rotation();
    const float viewHeight = camera->orthographic
                                 ? 2.0f * camera->orthographicSize
                                 : 2.0f * planeDistance * std::tan(glm::radians(camera->VerticalFieldOfView()) * 0.5f);
    // The visible height at the canvas plane is shared among the screen's pixels: orthographic
    // size 10 on 1280 pixels at scale 1 gives 20 / 1280 = 0.015625.
    unit = viewHeight * scale / static_cast<float>(Screen::Height());
  }
  Transform& t = GetTransform();
  const Transform* parent = t.Parent();
  const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
  // Dividing out the parent's scale leaves the canvas at `unit` in world space.
  const glm::vec3 localScale = glm::vec3(unit) / parentScale;
  if (!Near(t.LocalScale(), localScale)) t.SetLocalScale(localScale);
  if (!Near(t.Position(), position)) t.SetPosition(position);
  // A quaternion and its negative are the same rotation, hence the absolute value; a dot product
  // near 1 means there is nothing to write.
  if (std::abs(glm::dot(t.Rotation(), rotation)) < 1.0f - 1e-6f) t.SetRotation(rotation);
}

}  // namespace engine
