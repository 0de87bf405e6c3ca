#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace engine {

class Font;

struct SpriteVertex {
  glm::vec3 position;  // world
  glm::vec2 uv;        // v = 0 at the sprite's bottom row
  glm::u8vec4 color;
};

/// Consecutive vertices drawn with one texture and one view.
struct UiBatch {
  enum class Kind : std::uint8_t { Sprite, Text };
  Kind kind = Kind::Sprite;
  int sprite = -1;  // Sprite::Id(); -1 for a plain rectangle
  Font* font = nullptr;
  std::uint32_t first = 0;  // into sprites or texts
  std::uint32_t count = 0;
  int view = 0;  // into views
};

/// What the UI draws in one frame, built on the CPU; the GL side only uploads
/// and draws it. Vectors keep their capacity from frame to frame.
struct UiDrawList {
  std::vector<SpriteVertex> sprites;
  std::vector<TextVertex> texts;
  std::vector<glm::mat4> views;  // view-projections; 0 is the main camera's
  std::vector<UiBatch> scene;    // world canvases, drawn in the 3D pass
  std::vector<UiBatch> overlay;  // world canvases on top, then screen canvases, drawn over it in order

  void Clear() {
    sprites.clear();
    texts.clear();
    views.clear();
    scene.clear();
    overlay.clear();
  }
};

}  // namespace engine
