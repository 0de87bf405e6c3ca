/*
 * Turns placed glyph quads into triangles and draws them from distance-field atlases. Append works
 * on the CPU alone and adds to the caller's array, so many texts can be gathered before Draw
 * uploads them together and issues one call per run. For each run AtlasFor binds the font's
 * texture, creating or refilling it first when needed. The textures are kept until the drawer is
 * destroyed, which needs the GL context still current.
 */
#include "engine/render/detail/TextDrawer.h"

#include <algorithm>
#include <type_traits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Font.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/detail/GlVertexLayout.h"

namespace engine {

// It owns GL objects: its shaders (and so it) cannot be copied.
static_assert(!std::is_copy_constructible_v<TextDrawer> && !std::is_copy_assignable_v<TextDrawer>);

using namespace gl;

TextDrawer::TextDrawer(Dialect dialect)
    : shader_("text", dialect, shaders::kTextVertex, shaders::kTextFragment),
      scene_(shader_),
      atlas_(shader_.Uniform("uAtlas")) {
  CreateVertexArray(vao_, buffer_);
  SetVertexLayout(sizeof(TextVertex),
                  {Floats(3, offsetof(TextVertex, position)), Floats(2, offsetof(TextVertex, uv)),
                   ByteColour(offsetof(TextVertex, color)), ByteColour(offsetof(TextVertex, outlineColor)),
                   Floats(1, offsetof(TextVertex, outline)), Floats(1, offsetof(TextVertex, weight))});
  glBindVertexArray(0);
  // Room for a few fonts without regrowth, not a limit.
  atlases_.reserve(4);
}

TextDrawer::~TextDrawer() {
  for (const auto& a : atlases_) glDeleteTextures(1, &a.texture);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

void TextDrawer::Append(std::span<const GlyphQuad> glyphs, const glm::mat4& model, const TextStyle& style,
                        std::vector<TextVertex>& out) {
  // Adding 0.5 before the cut to a byte rounds to the nearest: 0.5 becomes 128, and 1.0 becomes
  // 255.5, cut to 255. The clamp keeps the value within a byte's range.
  const glm::u8vec4 rgba(glm::clamp(style.color, 0.0f, 1.0f) * 255.0f + 0.5f);
  const glm::u8vec4 outlineRgba(glm::clamp(style.outlineColor, 0.0f, 1.0f) * 255.0f + 0.5f);
  // A share of the line height → bake pixels → distance-field units (0.5 on the edge).
  constexpr float kFieldUnits = Font::kBakeSize * (128.0f / Font::kFieldReach) / 255.0f;
  // Weight is served first and the outline gets what is left: with weight 0.04, an outline of 0.1
  // is cut to 0.06, so together they stay within kMaxOutline.
  const float weightShare = std::clamp(style.weight, 0.0f, TextStyle::kMaxWeight);
  const float outline = std::clamp(style.outline, 0.0f, TextStyle::kMaxOutline - weightShare) * kFieldUnits;
  const float weight = weightShare * kFieldUnits;
  for (const GlyphQuad& g : glyphs) {
    const glm::vec3 p00(model * glm::vec4(g.min.x, g.min.y, 0, 1));
    const glm::vec3 p10(model * glm::vec4(g.max.x, g.min.y, 0, 1));
    const glm::vec3 p11(model * glm::vec4(g.max.x, g.max.y, 0, 1));
    const glm::vec3 p01(model * glm::vec4(g.min.x, g.max.y, 0, 1));
    const TextVertex v00{p00, g.uvMin, rgba, outlineRgba, outline, weight};
    const TextVertex v10{p10, {g.uvMax.x, g.uvMin.y}, rgba, outlineRgba, outline, weight};
    const TextVertex v11{p11, g.uvMax, rgba, outlineRgba, outline, weight};
    const TextVertex v01{p01, {g.uvMin.x, g.uvMax.y}, rgba, outlineRgba, outline, weight};
    // Two triangles sharing the v00–v11 diagonal. There is no index buffer, so a glyph takes six
    // vertices, which run offsets and counts must reckon with.
    out.insert(out.end(), {v00, v10, v11, v00, v11, v01});
  }
}

GLuint TextDrawer::AtlasFor(Font& font) {
  // Fonts are told apart by address, not by content.
  auto it = std::find_if(atlases_.begin(), atlases_.end(), [&](const AtlasTexture& a) { return a.font == &font; });
  if (it == atlases_.end()) {
    AtlasTexture a{&font, 0, 0};
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_.push_back(a);
    it = atlases_.end() - 1;
  }
  glBindTexture(GL_TEXTURE_2D, it->texture);
  // A stored 0 means nothing uploaded yet, so a new entry is filled even if the font's own version
  // is 0.
  if (it->version != font.AtlasVersion() || it->version == 0) {
    // Rows are packed one byte per texel; GL's default alignment of 4 would expect padding after
    // widths not divisible by 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.Atlas().data());
    it->version = font.AtlasVersion();
  }
  return it->texture;
}

void TextDrawer::Draw(std::span<const TextVertex> vertices, std::span<const TextRun> runs,
                      const glm::mat4& viewProjection, const FogUniforms& fog) {
  if (vertices.empty() || runs.empty()) return;
  UploadVertices(buffer_, capacity_, vertices.data(), vertices.size_bytes());

  shader_.Use();
  scene_.Set(viewProjection, fog);
  glUniform1i(atlas_, 0);
  // AtlasFor binds to whichever unit is active, so unit 0, the one uAtlas samples, has to be
  // selected before the loop.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  // Alpha adds up towards opaque, so a read-back frame stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth writes would let the see-through parts of a quad hide what is drawn behind it later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  for (const TextRun& run : runs) {
    AtlasFor(*run.font);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  }
  glBindVertexArray(0);
  // Depth clears obey this mask too, so it is turned back on. Blending stays enabled and culling
  // disabled on return.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
