/*
 * Turns the laid-out canvases into one list of vertices, views and batches, then draws from that
 * list. Build has to run before the draw calls: it lays out the tree, empties the list, orders the
 * canvases and walks their nodes, appending vertices that batches refer to by range. DrawInScene
 * and DrawOverlay then hand the scene and overlay batches to one shared drawer. AddToDigest feeds
 * the same list to the frame digest, so it reflects what the last Build produced.
 */
#include "engine/ui/UiRenderLayer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/TextDrawer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/detail/UiDrawer.h"

namespace engine {

namespace {

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5,
// stored as 255. The clamp keeps tints above 1 from overflowing a byte.
glm::u8vec4 Bytes(glm::vec4 color) { return glm::u8vec4(glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Extends the last batch when it draws the same way, so a run of widgets is one draw call.
void AddBatch(std::vector<UiBatch>& batches, const UiBatch& batch) {
  if (!batches.empty()) {
    UiBatch& last = batches.back();
    // A batch is a single vertex range, so the two must also touch: first 0, count 6 followed by
    // first 6, count 6 becomes first 0, count 12.
    if (last.kind == batch.kind && last.sprite == batch.sprite && last.font == batch.font && last.view == batch.view &&
        last.first + last.count == batch.first) {
      last.count += batch.count;
      return;
    }
  }
  batches.push_back(batch);
}

}  // namespace

UiRenderLayer::UiRenderLayer(Scene& scene) : RenderLayer(scene) {
  // An image takes six vertices, so this holds 256 images before the vector has to grow.
  list_.sprites.reserve(6 * 256);
  list_.texts.reserve(6 * 1024);
  list_.views.reserve(8);
  list_.scene.reserve(64);
  list_.overlay.reserve(128);
  order_.reserve(64);
}

// Defined here because the header only forward-declares UiDrawer, and unique_ptr needs the
// complete type to delete it.
UiRenderLayer::~UiRenderLayer() = default;

void UiRenderLayer::AddToDigest(FrameDigest& digest) const {
  digest.AddAll(list_.sprites);
  digest.AddAll(list_.texts);
  digest.AddAll(list_.views);
  for (const std::vector<UiBatch>* batches : {&list_.scene, &list_.overlay}) {
    // The size marks where each list ends; without it, a batch moving from the scene list to the
    // overlay would add the same values.
    digest.Add(batches->size());
    for (const UiBatch& b : *batches) {
      digest.Add(b.kind, b.sprite, b.font, b.first, b.count, b.view);
    }
  }
}

void UiRenderLayer::Build(const RenderFrame& frame) {
  tree_.Build(LayerScene());
  list_.Clear();
  // This must be the first view pushed: world canvases are added below with view index 0.
  list_.views.push_back(frame.projection * frame.view);
  // World canvases blend without writing depth, so the farthest goes first;
  // screen canvases keep the tree's order (they come first there).
  order_.clear();
  const auto& canvases = tree_.Canvases();
  // Distance in front of the camera, which looks down -z: a canvas at view-space z = -5 has depth
  // 5.
  const auto depth = [&](int i) {
    return -(frame.view * glm::vec4(canvases[static_cast<size_t>(i)].canvas->GetTransform().Position(), 1.0f)).z;
  };
  for (int i = 0; i < static_cast<int>(canvases.size()); ++i) {
    // An insertion sort in which a world canvas moves ahead of nearer world canvases and stops at
    // a screen canvas. Depths 3, 8, 5 end up as 8, 5, 3; equal depths keep the tree's order
    // because the comparison is strict.
    auto at = order_.end();
    if (canvases[static_cast<size_t>(i)].canvas->mode == Canvas::Mode::WorldSpace)
      while (at != order_.begin() &&
             canvases[static_cast<size_t>(*(at - 1))].canvas->mode == Canvas::Mode::WorldSpace &&
             depth(*(at - 1)) < depth(i))
        --at;
    order_.insert(at, i);
  }
  // World canvases drawn on top go first in the overlay, beneath every screen canvas.
  if (frame.hasCamera)
    for (int index : order_) {
      const UiCanvas& c = canvases[static_cast<size_t>(index)];
      if (c.canvas->mode == Canvas::Mode::WorldSpace && c.canvas->onTop) AddCanvas(c, list_.overlay, 0);
    }
  for (int index : order_) {
    const UiCanvas& c = canvases[static_cast<size_t>(index)];
    if (c.canvas->mode == Canvas::Mode::WorldSpace) {
      // World canvases are left out when the frame has no camera, here and in the pass above;
      // screen canvases are still drawn.
      if (frame.hasCamera && !c.canvas->onTop) AddCanvas(c, list_.scene, 0);
      continue;
    }
    const Camera* camera = c.canvas->UiCamera();
    // Without a UI camera one canvas unit is one pixel, with the origin at the bottom-left. The
    // wide z range keeps widgets that are tilted or moved along z from being clipped.
    list_.views.push_back(camera ? camera->ProjectionMatrix() * camera->ViewMatrix()
                                 : glm::ortho(0.0f, Screen::Size().x, 0.0f, Screen::Size().y, -1e5f, 1e5f));
    // The index of the view just pushed. As no two screen canvases share an index, AddBatch never
    // merges widgets across them.
    AddCanvas(c, list_.overlay, static_cast<int>(list_.views.size()) - 1);
  }
}

// A canvas's nodes are one consecutive run in the tree's node array, in drawing order. Within a
// node the image goes before the label, so the text lies on top of its own background.
void UiRenderLayer::AddCanvas(const UiCanvas& c, std::vector<UiBatch>& batches, int view) {
  for (int i = c.firstNode; i < c.firstNode + c.nodeCount; ++i) {
    const UiNode& node = tree_.Nodes()[static_cast<size_t>(i)];
    if (node.alpha <= 0.0f) continue;
    if (node.image) AddImage(node, batches, view);
    if (node.label) AddLabel(node, batches, view);
  }
}

void UiRenderLayer::AddImage(const UiNode& node, std::vector<UiBatch>& batches, int view) {
  const Sprite& sprite = node.image->GetSprite();
  if (sprite.IsMissing()) return;
  glm::vec4 color = node.image->Color();
  color.a *= node.alpha;
  // The tint scales alpha as well as colour, so the transparency check has to come after it.
  if (node.button && node.button->IsPressed()) color *= node.button->pressedTint;
  if (color.a <= 0.0f) return;
  const glm::u8vec4 rgba = Bytes(color);
  const auto at = [&](float x, float y) { return glm::vec3(node.world * glm::vec4(x, y, 0.0f, 1.0f)); };
  const glm::vec2 lo = node.rect.min, hi = node.rect.max;
  const SpriteVertex v00{at(lo.x, lo.y), {0, 0}, rgba}, v10{at(hi.x, lo.y), {1, 0}, rgba};
  const SpriteVertex v11{at(hi.x, hi.y), {1, 1}, rgba}, v01{at(lo.x, hi.y), {0, 1}, rgba};
  const auto first = static_cast<std::uint32_t>(list_.sprites.size());
  // Two counterclockwise triangles sharing the diagonal from v00 to v11.
  list_.sprites.insert(list_.sprites.end(), {v00, v10, v11, v00, v11, v01});
  // Sprites that are not loaded share the id -1, so neighbouring images of that sort can still
  // merge into one batch.
  AddBatch(batches, {UiBatch::Kind::Sprite, sprite.IsLoaded() ? sprite.Id() : -1, nullptr, first, 6, view});
}

void UiRenderLayer::AddLabel(const UiNode& node, std::vector<UiBatch>& batches, int view) {
  TextLabel& label = *node.label;
  const auto& glyphs = label.Glyphs();
  if (glyphs.empty()) return;
  const RectTransform::Rect& r = node.rect;
  const float height = label.Extent().height;
  const float x = label.Align() == TextAlign::Left    ? r.min.x
                  : label.Align() == TextAlign::Right ? r.max.x
                                                      : r.Center().x;
  // The anchor is the middle of the text block's height: with a rect from 0 to 100 and text 30
  // high, Top gives 85 and Bottom gives 15.
  const float y = label.VerticalAlignment() == VerticalAlign::Top      ? r.max.y - height * 0.5f
                  : label.VerticalAlignment() == VerticalAlign::Bottom ? r.min.y + height * 0.5f
                                                                       : r.Center().y;
  TextStyle style = label.Style();
  style.color.a *= node.alpha;
  style.outlineColor.a *= node.alpha;
  // Text with a transparent fill is still drawn when it has a visible outline.
  if (style.color.a <= 0.0f && (style.outline <= 0.0f || style.outlineColor.a <= 0.0f)) return;
  const auto first = static_cast<std::uint32_t>(list_.texts.size());
  TextDrawer::Append(glyphs, glm::translate(node.world, glm::vec3(x, y, 0.0f)), style, list_.texts);
  const auto count = static_cast<std::uint32_t>(list_.texts.size()) - first;
  AddBatch(batches, {UiBatch::Kind::Text, -1, &label.UsedFont(), first, count, view});
}

// The dialect matters on the first call only; later calls return the drawer already made.
UiDrawer& UiRenderLayer::Drawer(gl::Dialect dialect) {
  if (!drawer_) drawer_ = std::make_unique<UiDrawer>(dialect);
  return *drawer_;
}

void UiRenderLayer::DrawInScene(const RenderFrame& frame, gl::Dialect dialect) {
  // Returning before Drawer() means a scene with no such batches does not create the drawer.
  if (list_.scene.empty()) return;
  const FogUniforms fog = FogUniforms::Of(frame);
  Drawer(dialect).Draw(list_, list_.scene, fog, true);
}

void UiRenderLayer::DrawOverlay(const RenderFrame&, gl::Dialect dialect) {
  if (list_.overlay.empty()) return;
  Drawer(dialect).Draw(list_, list_.overlay, FogUniforms{}, false);
}

}  // namespace engine
