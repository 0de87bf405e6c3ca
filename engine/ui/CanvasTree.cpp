/*
 * Flattens a scene's active canvases into one node list while laying out their widgets. Build
 * collects and sorts the root canvases, places each one and walks its children depth first through
 * Visit. Each visited node takes its canvas, alpha, input flag, rectangle and world matrix from
 * the parent's node combined with its own components. Every Build clears and refills the lists, so
 * node indices and pointers into them hold only until the next one.
 */
#include "engine/ui/CanvasTree.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {

// Screen canvases before world ones; screen canvases by rising sort order.
bool DrawsBefore(const Canvas& a, const Canvas& b) {
  const bool aScreen = a.mode == Canvas::Mode::ScreenSpace;
  const bool bScreen = b.mode == Canvas::Mode::ScreenSpace;
  if (aScreen != bScreen) return aScreen;
  // Two world canvases compare as equal, so they keep the order in which they are met.
  return aScreen && a.sortOrder < b.sortOrder;
}

// Fills in what the object's widgets say and returns its RectTransform, if any.
// Read by kind, not by casts: this runs for every visible widget, twice a
// frame while the pointer is held.
const RectTransform* ReadComponents(const SceneObject& object, UiNode& node) {
  const RectTransform* rect = nullptr;
  for (const auto& c : object.Components()) {
    Component* component = c.get();
    if (component->IsDestroyed()) continue;
    switch (component->Kind()) {
      case ComponentKind::RectTransform:
        if (!rect) rect = static_cast<const RectTransform*>(component);
        break;
      case ComponentKind::CanvasGroup: {
        auto* group = static_cast<CanvasGroup*>(component);
        if (!group->Enabled()) break;
        // `node` arrives holding the parent's values, so an inherited 0.5 and a group at 0.5 make
        // 0.25. Several groups on one object combine the same way, whereas for other kinds the
        // first usable one wins.
        node.alpha *= group->Alpha();
        node.input = node.input && group->InputEnabled();
        break;
      }
      case ComponentKind::Image:
        if (component->Enabled() && !node.image) node.image = static_cast<Image*>(component);
        break;
      case ComponentKind::TextLabel:
        if (component->Enabled() && !node.label) node.label = static_cast<TextLabel*>(component);
        break;
      case ComponentKind::Button:
        if (!node.button) node.button = static_cast<Button*>(component);
        break;
      default:
        break;
    }
  }
  return rect;
}

}  // namespace

CanvasTree::CanvasTree() {
  order_.reserve(16);
  canvases_.reserve(16);
  nodes_.reserve(512);
}

void CanvasTree::Build(Scene& scene) {
  order_.clear();
  canvases_.clear();
  nodes_.clear();
  // Insertion sort: stable, and unlike std::stable_sort it never allocates.
  for (Canvas* canvas : Registered<Canvas>::All()) {
    if (&canvas->GetScene() != &scene || !canvas->IsActiveAndEnabled() || !canvas->IsRoot()) continue;
    // The new canvas steps back only past those it strictly precedes: with orders 0 and 2 in
    // place, another 0 passes the 2 and lands behind the first 0.
    auto at = order_.end();
    while (at != order_.begin() && DrawsBefore(*canvas, **(at - 1))) --at;
    order_.insert(at, canvas);
  }
  for (Canvas* canvas : order_) {
    // Must come before the matrix and rectangle are read below, or the nodes would carry the
    // previous placement.
    canvas->PlaceOnScreen();
    SceneObject& object = canvas->Object();
    UiNode root;
    root.object = &object;
    root.canvas = static_cast<int>(canvases_.size());
    root.world = object.GetTransform().LocalToWorld();
    root.rect = canvas->Rect();
    ReadComponents(object, root);
    canvases_.push_back({canvas, static_cast<int>(nodes_.size()), 0});
    nodes_.push_back(root);
    const int index = static_cast<int>(nodes_.size()) - 1;
    for (const auto& child : object.Children()) Visit(*child, index, root);
    // The walk appends a canvas' nodes without a gap, so a first index and a count describe them
    // all.
    canvases_.back().nodeCount = static_cast<int>(nodes_.size()) - canvases_.back().firstNode;
  }
}

// `above` is a copy: visiting children grows nodes_ and may move its elements.
void CanvasTree::Visit(SceneObject& object, int parent, const UiNode& above) {
  // Returning before the children are reached drops the whole subtree.
  if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
  UiNode node;
  node.object = &object;
  node.canvas = above.canvas;
  node.parent = parent;
  node.alpha = above.alpha;
  node.input = above.input;
  Transform& t = object.GetTransform();
  const RectTransform* rect = ReadComponents(object, node);
  if (rect) {
    const glm::vec2 pivot = rect->PivotIn(above.rect);
    const glm::vec3 local = t.LocalPosition();
    // The Transform is written only when the layout moved the pivot; z is not part of the layout
    // and stays as set.
    if (local.x != pivot.x || local.y != pivot.y) t.SetLocalPosition({pivot, local.z});
    node.rect = rect->RectIn(above.rect);
  } else {
    // An object without a RectTransform hands its parent's rectangle on to its children, shifted
    // into its own frame: 0..100 seen from an offset of 30 becomes -30..70.
    const glm::vec2 offset(t.LocalPosition());
    node.rect = {above.rect.min - offset, above.rect.max - offset};
  }
  // Taken after the position write above, so the matrix includes this frame's layout.
  node.world = above.world * t.LocalMatrix();
  nodes_.push_back(node);
  const int index = static_cast<int>(nodes_.size()) - 1;
  for (const auto& child : object.Children()) Visit(*child, index, node);
}

}  // namespace engine
