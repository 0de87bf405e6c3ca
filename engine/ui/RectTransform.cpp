/*
 * Turns anchors, pivot and size delta into a rectangle and a place for the pivot, both worked out
 * from the parent's rectangle on request and not cached. Each setter stores its value and then
 * runs Apply, which writes the pivot's place into the Transform. Setters do not walk down to
 * children.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
const Canvas* RootCanvasOn(const SceneObject& object) {
  const auto* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->IsRoot() ? canvas : nullptr;
}
}  // namespace

// Parent 200 wide, anchors 0.25 to 0.75, size delta 20: the span is 100, the size 120, and a pivot
// of 0.5 gives -60 to 60.
RectTransform::Rect RectTransform::RectIn(const Rect& parent) const {
  const glm::vec2 span = parent.Size() * (anchorMax_ - anchorMin_);
  const glm::vec2 size = span + sizeDelta_;
  return {-pivot_ * size, (1.0f - pivot_) * size};
}

glm::vec2 RectTransform::PivotIn(const Rect& parent) const {
  const glm::vec2 low = parent.min + parent.Size() * anchorMin_;
  const glm::vec2 high = parent.min + parent.Size() * anchorMax_;
  return low + (high - low) * pivot_ + anchoredPosition_;
}

RectTransform::Rect RectTransform::RectOf(const SceneObject& object) {
  if (const Canvas* canvas = RootCanvasOn(object)) return canvas->Rect();
  if (const auto* rect = object.GetComponent<RectTransform>()) return rect->LocalRect();
  const SceneObject* parent = object.Parent();
  if (!parent) return {};
  // Climbs until an object has a rectangle of its own; only the local position is taken off, so
  // rotation and scale are ignored.
  Rect r = RectOf(*parent);
  const glm::vec2 offset(object.GetTransform().LocalPosition());
  return {r.min - offset, r.max - offset};
}

RectTransform::Rect RectTransform::ParentRect() const {
  const SceneObject* parent = Object().Parent();
  return parent ? RectOf(*parent) : Rect{};
}

RectTransform::Rect RectTransform::LocalRect() const {
  if (const Canvas* canvas = RootCanvasOn(Object())) return canvas->Rect();
  return RectIn(ParentRect());
}

void RectTransform::Apply() {
  if (RootCanvasOn(Object())) return;
  const glm::vec2 pivot = PivotIn(ParentRect());
  Transform& t = GetTransform();
  const glm::vec3 local = t.LocalPosition();
  // Writes only on a real change, and keeps the object's z.
  if (local.x != pivot.x || local.y != pivot.y) t.SetLocalPosition({pivot, local.z});
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
  anchorMin_ = anchor;
  Apply();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
  anchorMax_ = anchor;
  Apply();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  pivot_ = pivot;
  Apply();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  anchoredPosition_ = position;
  Apply();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  sizeDelta_ = sizeDelta;
  Apply();
}

// Inverse of RectIn: size 300 in a parent 200 wide with anchors 0 to 1 stores a delta of 100.
void RectTransform::SetSize(glm::vec2 size) { SetSizeDelta(size - ParentRect().Size() * (anchorMax_ - anchorMin_)); }

}  // namespace engine
