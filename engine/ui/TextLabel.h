#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Font;

enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

/// UTF-8 text ('\n' starts a line) drawn inside its RectTransform's rectangle,
/// aligned to its sides or centre; it does not wrap or clip. When the font
/// lacks a character of the text (Chinese in DejaVu Sans) the whole label is
/// set in the fallback font, which has it. Catches the pointer like an Image.
class TextLabel : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::TextLabel;
  using KindOf = TextLabel;
  TextLabel();

  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);

  /// Height of one line (ascent to descent) in canvas units.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  const glm::vec4& Color() const { return style_.color; }
  void SetColor(glm::vec4 color) { style_.color = color; }
  /// `width` is a share of the line height, up to TextStyle::kMaxOutline.
  void SetOutline(float width, glm::vec4 color);
  /// Draws the glyphs heavier by `share` of the line height (up to TextStyle::kMaxWeight).
  void SetWeight(float share) { style_.weight = share; }
  const TextStyle& Style() const { return style_; }
  TextAlign Align() const { return align_; }
  VerticalAlign VerticalAlignment() const { return verticalAlign_; }
  void SetAlignment(TextAlign horizontal, VerticalAlign vertical = VerticalAlign::Middle);

  /// The font asked for (the default font unless set); never null.
  Font& GetFont() const { return *font_; }
  void SetFont(Font& font);
  /// The font the text is set in: the asked-for one or the fallback.
  Font& UsedFont() const { return *usedFont_; }

  /// The glyphs in canvas units, x by the horizontal alignment, the block of
  /// lines centred on y = 0; laid out again only after a change.
  const std::vector<GlyphQuad>& Glyphs();
  TextExtent Extent() {
    Glyphs();
    return extent_;
  }

 private:
  void ChooseFont();

  std::string text_;
  float fontSize_ = 36.0f;
  TextStyle style_;
  TextAlign align_ = TextAlign::Center;
  VerticalAlign verticalAlign_ = VerticalAlign::Middle;
  Font* font_;
  Font* usedFont_;
  std::vector<GlyphQuad> glyphs_;
  TextExtent extent_;
  bool dirty_ = true;
};

}  // namespace engine
