#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/TextLayout.h"
#include "engine/render/detail/GlFunctions.h"
#include "engine/render/detail/SceneUniforms.h"
#include "engine/render/detail/Shader.h"

namespace engine {

class Font;

/// The GPU half of text: draws glyph vertices with their font's atlas, one
/// draw call per run. World labels and screen-space UI text both go through
/// it. Needs the GL context current for its whole life.
class TextDrawer {
 public:
  explicit TextDrawer(gl::Dialect dialect);
  ~TextDrawer();

  /// Two triangles per glyph, placed by `model` (layout units → the space of `viewProjection`).
  static void Append(std::span<const GlyphQuad> glyphs, const glm::mat4& model, const TextStyle& style,
                     std::vector<TextVertex>& out);

  /// Alpha-blended, no depth writes, both sides; the depth test stays as the caller set it.
  void Draw(std::span<const TextVertex> vertices, std::span<const TextRun> runs, const glm::mat4& viewProjection,
            const FogUniforms& fog);

 private:
  struct AtlasTexture {
    const Font* font;
    GLuint texture;
    std::uint32_t version;
  };
  GLuint AtlasFor(Font& font);

  Shader shader_;
  SceneUniforms scene_;
  GLint atlas_;
  GLuint vao_ = 0, buffer_ = 0;
  size_t capacity_ = 0;
  std::vector<AtlasTexture> atlases_;
};

}  // namespace engine
