/*
 * Places UTF-8 text line by line in the font's bake pixels and scales each quad to the wanted line
 * height as it is stored. LayoutText measures a line with LineWidth before placing it, because
 * centred and right-aligned lines need their width to know where to start. Both walk the text with
 * the same decoding, kerning and advances, so a change to one must be made in the other.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace engine {

// `at` must be inside the text on entry. It always moves by at least one byte, so loops over
// broken text still end.
char32_t NextCodepoint(std::string_view text, size_t& at) {
  constexpr char32_t kBad = U'\uFFFD';
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return kBad;
  // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, the mask is 1F and cp
  // starts as 3; the next byte makes it 3 * 64 + 41 = 233, U+00E9.
  char32_t cp = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // The byte that does not fit is left for the next call: C3 followed by "A" gives U+FFFD, then
    // "A".
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | (byte(at++) & 0x3F);
  }
  return cp;
}

namespace {

// Width of the line starting at `at` in bake pixels; `at` ends on its '\n' or the end.
float LineWidth(Font& font, std::string_view text, size_t at) {
  float pen = 0.0f;
  char32_t previous = 0;
  while (at < text.size() && text[at] != '\n') {
    char32_t cp = NextCodepoint(text, at);
    if (previous) pen += font.Kerning(previous, cp);
    pen += font.Get(cp).advance;
    previous = cp;
  }
  return pen;
}

}  // namespace

TextExtent LayoutText(Font& font, std::string_view text, float lineHeight, TextAlign align,
                      std::vector<GlyphQuad>& out) {
  TextExtent extent;
  extent.lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const float scale = lineHeight / (font.Ascent() - font.Descent());
  const float blockHeight = (font.Ascent() - font.Descent()) + (extent.lines - 1) * font.LineAdvance();
  // With ascent 8, descent -2, a line advance of 12 and two lines, the block is 22 high and the
  // baselines fall at 3 and -9, so it spans 11 to -11.
  float baseline = blockHeight * 0.5f - font.Ascent();
  size_t at = 0;
  while (true) {
    const float width = LineWidth(font, text, at);
    extent.width = std::max(extent.width, width * scale);
    float pen = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? -width * 0.5f : -width;
    char32_t previous = 0;
    while (at < text.size() && text[at] != '\n') {
      char32_t cp = NextCodepoint(text, at);
      if (previous) pen += font.Kerning(previous, cp);
      const Glyph& g = font.Get(cp);
      if (g.visible) {
        const glm::vec2 origin{pen, baseline};
        out.push_back({(origin + g.min) * scale, (origin + g.max) * scale, g.uvMin, g.uvMax});
      }
      pen += g.advance;
      previous = cp;
    }
    // Tested after the line is placed, so empty text, or text after a final '\n', still gets its
    // pass as an empty line.
    if (at >= text.size()) break;
    ++at;  // the '\n'
    baseline -= font.LineAdvance();
  }
  extent.height = blockHeight * scale;
  return extent;
}

}  // namespace engine
