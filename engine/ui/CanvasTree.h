#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class Image;
class Scene;
class SceneObject;
class TextLabel;

/// One widget as the last walk found it.
struct UiNode {
  SceneObject* object = nullptr;
  int canvas = 0;         // index into CanvasTree::Canvases()
  int parent = -1;        // node index; -1 for a canvas' root
  glm::mat4 world{1.0f};  // the object's local frame (canvas units, pivot at the origin) → world
  RectTransform::Rect rect;
  float alpha = 1.0f;      // the groups' alphas multiplied
  bool input = true;       // every group above takes input
  Image* image = nullptr;  // active and enabled ones only
  TextLabel* label = nullptr;
  Button* button = nullptr;  // also a disabled one: it still swallows taps
};

struct UiCanvas {
  Canvas* canvas = nullptr;
  int firstNode = 0;
  int nodeCount = 0;
};

/// Lays out every active root canvas of a scene (screen canvases placed on the
/// screen, RectTransforms written into their Transforms) and lists the active
/// widgets in drawing order: screen canvases by sort order, then world
/// canvases; in each, parents before children and siblings in order. Keeps its
/// capacity, so a steady frame allocates nothing.
class CanvasTree {
 public:
  CanvasTree();
  void Build(Scene& scene);

  const std::vector<UiCanvas>& Canvases() const { return canvases_; }
  const std::vector<UiNode>& Nodes() const { return nodes_; }

 private:
  void Visit(SceneObject& object, int parent, const UiNode& above);

  std::vector<Canvas*> order_;
  std::vector<UiCanvas> canvases_;
  std::vector<UiNode> nodes_;
};

}  // namespace engine
