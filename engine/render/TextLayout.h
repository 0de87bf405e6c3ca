#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Font;

enum class TextAlign : std::uint8_t { Left, Center, Right };

/// One glyph placed by a layout, in the layout's units, y up.
struct GlyphQuad {
  glm::vec2 min;
  glm::vec2 max;
  glm::vec2 uvMin;
  glm::vec2 uvMax;
};

/// How glyphs are painted. `outline` is the width of a border around each
/// glyph as a share of the line height, up to kMaxOutline.
struct TextStyle {
  static constexpr float kMaxOutline = 0.1f;
  glm::vec4 color{1.0f};
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outline = 0.0f;
  /// How much heavier than the font the glyphs are drawn, a share of the line height; with the
  /// outline it reaches at most kMaxOutline past the glyph's own edge.
  float weight = 0.0f;
  static constexpr float kMaxWeight = 0.04f;
};

struct TextExtent {
  float width = 0.0f;
  float height = 0.0f;
  int lines = 0;
};

/// Places the glyphs of UTF-8 `text` ('\n' starts a line) so that one line is
/// `lineHeight` units tall. x = 0 is each line's left edge, centre or right
/// edge by `align`; the block of lines is centred on y = 0. Appends to `out`
/// (reuse it to keep the frame free of allocations). Bytes that are not UTF-8
/// show as U+FFFD, code points the font lacks as its "?".
TextExtent LayoutText(Font& font, std::string_view text, float lineHeight, TextAlign align,
                      std::vector<GlyphQuad>& out);

/// Decodes the code point starting at `text[at]` and moves `at` past it.
char32_t NextCodepoint(std::string_view text, size_t& at);

}  // namespace engine
