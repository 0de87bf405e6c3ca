#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

using namespace engine;

namespace {

struct Laid {
  std::vector<GlyphQuad> quads;
  TextExtent extent;
};

Laid Layout(std::string_view text, float lineHeight = 1.0f, TextAlign align = TextAlign::Center) {
  Laid l;
  l.extent = LayoutText(Font::Default(), text, lineHeight, align, l.quads);
  return l;
}

// Reads the first quad as the leftmost one, so the text must be a single line with at least one
// visible glyph: front() on an empty vector is undefined.
float Left(const Laid& l) { return l.quads.front().min.x; }
float Right(const Laid& l) { return l.quads.back().max.x; }

}  // namespace

TEST(TextLayout, AlignmentPlacesEachLineAroundTheOrigin) {
  // Quads carry the distance field's margin on both sides.
  const float margin = Font::kFieldReach / (Font::Default().Ascent() - Font::Default().Descent()) + 0.1f;
  const Laid centred = Layout("808");
  EXPECT_NEAR(Left(centred) + Right(centred), 0, 0.02f);
  EXPECT_NEAR(Right(centred) - Left(centred), centred.extent.width, 2 * margin);
  const Laid left = Layout("808", 1, TextAlign::Left);
  EXPECT_NEAR(Left(left), 0, margin);
  const Laid right = Layout("808", 1, TextAlign::Right);
  EXPECT_NEAR(Right(right), 0, margin);
  EXPECT_NEAR(Left(right), -right.extent.width, margin);
}

TEST(TextLayout, SizeScalesAndLinesStackDownwardsCentredOnZero) {
  const Laid one = Layout("Slabway", 1);
  const Laid two = Layout("Slabway", 2);
  EXPECT_NEAR(two.extent.width, 2 * one.extent.width, 1e-4f);
  EXPECT_NEAR(one.extent.height, 1, 1e-5f);

  const Laid lines = Layout("1\n1");
  ASSERT_EQ(lines.quads.size(), 2u);
  EXPECT_EQ(lines.extent.lines, 2);
  const Font& font = Font::Default();
  const float advance = font.LineAdvance() / (font.Ascent() - font.Descent());
  // Both lines hold the same glyph, so their lower edges differ by exactly one line advance; the
  // difference is positive because y grows upwards.
  EXPECT_NEAR(lines.quads[0].min.y - lines.quads[1].min.y, advance, 1e-4f);
  EXPECT_NEAR(lines.extent.height, 1 + advance, 1e-4f);
  EXPECT_NEAR(lines.quads[0].max.y + lines.quads[1].min.y, 0, 0.1f) << "the block sits around y = 0";
}

TEST(TextLayout, SpacesAdvanceWithoutQuadsAndMissingCodePointsShowTheQuestionMark) {
  EXPECT_EQ(Layout("a b").quads.size(), 2u);
  EXPECT_GT(Layout("a b").extent.width, Layout("ab").extent.width);
  struct Case {
    std::string_view text;
    std::string_view shownAs;
  };
  for (const Case& c : std::vector<Case>{{"\xe4\xb8\xad", "?"},            // 中: not in the font
                                         {"\xff", "\xef\xbf\xbd"},         // a stray byte: U+FFFD
                                         {"\xe4\xb8", "\xef\xbf\xbd"}}) {  // a sequence cut short
    SCOPED_TRACE(c.shownAs);
    const Laid l = Layout(c.text);
    ASSERT_EQ(l.quads.size(), 1u);
    // Equal atlas corners mean that both texts drew the same glyph.
    EXPECT_EQ(l.quads[0].uvMin, Layout(c.shownAs).quads[0].uvMin);
  }
}

TEST(TextLayout, NewGlyphsJoinTheAtlasOnce) {
  Font& font = Font::Default();
  // Letters no text of the game shows, so they are new here whichever tests ran before in the process.
  const auto before = font.AtlasVersion();
  Layout("ŋé");
  EXPECT_EQ(font.AtlasVersion(), before + 2);
  Layout("éŋ é");
  EXPECT_EQ(font.AtlasVersion(), before + 2);
  const Glyph& e = font.Get(U'\u00e9');
  EXPECT_TRUE(e.visible);
  EXPECT_GT(e.uvMax.x, e.uvMin.x);
}

// A glyph takes its place in the atlas when a text first uses it, and its field is rendered when
// the atlas is next read: each field is the size measured for it (no error line), lands in its
// place (its outline, 128, inside the glyph's rectangle) and stays there (the column of texels
// between it and the next glyph on the shelf is untouched), in both shipped fonts.
TEST(TextLayout, GlyphFieldsAreRenderedIntoThePlacesMeasuredForThem) {
  LogCapture log;
  std::u32string letters;
  for (char32_t c = U'!'; c <= U'~'; ++c) letters += c;
  // Not é or ŋ: NewGlyphsJoinTheAtlasOnce needs them new to the process.
  letters += U"\u00d7\u00f7\u2212\u91d1\u5e01\u5173\u5361";  // × ÷ − 金币关卡
  for (Font* font : {&Font::Default(), &Font::Fallback()}) {
    SCOPED_TRACE(font->Name());
    for (char32_t c : letters) font->Get(c);
    const std::span<const std::uint8_t> atlas = font->Atlas();
    int checked = 0;
    for (char32_t c : letters) {
      const Glyph& g = font->Get(c);
      if (!font->Has(c) || !g.visible) continue;
      const auto texel = [](float uv) { return static_cast<int>(uv * Font::kAtlasSize + 0.5f); };
      const int left = texel(g.uvMin.x), right = texel(g.uvMax.x), top = texel(g.uvMax.y), bottom = texel(g.uvMin.y);
      ASSERT_EQ(right - left, static_cast<int>(g.max.x - g.min.x)) << static_cast<unsigned>(c);
      std::uint8_t inside = 0, gap = 0;
      for (int y = top; y < bottom; ++y) {
        const auto row = atlas.subspan(static_cast<size_t>(y) * Font::kAtlasSize, Font::kAtlasSize);
        inside = std::max(inside, *std::max_element(row.begin() + left, row.begin() + right));
        gap = std::max(gap, row[static_cast<size_t>(right)]);
      }
      EXPECT_GE(inside, 128) << "U+" << std::hex << static_cast<unsigned>(c) << ": no outline in its place";
      EXPECT_EQ(gap, 0) << "U+" << std::hex << static_cast<unsigned>(c) << ": its field spills past its place";
      ++checked;
    }
    EXPECT_GE(checked, 94);
  }
  EXPECT_FALSE(log.Contains(LogLevel::Error, "distance field"));
}
