#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A widget's rectangle, in canvas units, placed inside its parent's rectangle.
///
/// Anchors are fractions of the parent's rectangle (0,0 bottom-left, 1,1
/// top-right); where an axis' two anchors meet the widget keeps its own size on
/// that axis, where they differ it stretches with the parent. `pivot` is the
/// point of the widget (as a fraction of it) that `anchoredPosition` places,
/// measured from the anchors' reference point. `sizeDelta` is the size where the
/// anchors meet and what is added to the anchored span where they do not.
///
/// The rectangle lies on the object's local XY plane with the pivot at the
/// local origin. The UI writes the pivot's place into the Transform's local x
/// and y (z, rotation and scale stay the object's own), at every setter and in
/// every UI step, so move widgets through this component, not the Transform.
class RectTransform : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::RectTransform;
  using KindOf = RectTransform;
  RectTransform() : Component(kKind) {}
  struct Rect {
    glm::vec2 min{0.0f};  // local units, relative to the pivot
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  };

  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }

  void SetAnchorMin(glm::vec2 anchor);
  void SetAnchorMax(glm::vec2 anchor);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 pivot);
  void SetAnchoredPosition(glm::vec2 position);
  void SetSizeDelta(glm::vec2 sizeDelta);

  /// The rectangle's size now, in canvas units (from the parent's for stretched axes).
  glm::vec2 Size() const { return LocalRect().Size(); }
  /// Sets the size the rectangle has in its parent as it is now; on a
  /// stretched axis that changes sizeDelta so the span adds up to it.
  void SetSize(glm::vec2 size);
  void SetWidth(float width) { SetSize({width, Size().y}); }
  void SetHeight(float height) { SetSize({Size().x, height}); }

  /// The rectangle in its own local frame (pivot at the origin); a canvas'
  /// root gets the canvas' rectangle.
  Rect LocalRect() const;

  /// The rectangle and pivot place inside a parent rectangle (in the parent's local frame).
  Rect RectIn(const Rect& parent) const;
  glm::vec2 PivotIn(const Rect& parent) const;
  /// The rectangle children are laid out in: this one's, a screen canvas' own
  /// size, or for an object without RectTransform its parent's, moved by its
  /// local position. Zero-sized at the top of the tree.
  static Rect RectOf(const SceneObject& object);

 private:
  Rect ParentRect() const;
  void Apply();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
};

}  // namespace engine
