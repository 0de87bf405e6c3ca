/*
 * Holds a label's text and settings and lays out its glyphs lazily: setters that affect the layout
 * mark it dirty, and Glyphs rebuilds the quads on the next call. One font is chosen for the whole
 * text whenever the text or the asked-for font changes.
 */
#include "engine/ui/TextLabel.h"

#include "engine/assets/AssetError.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace engine {

namespace {
// Null, with one error line for the process, when the fallback font is not installed.
Font* FallbackFont() {
  // Runs once, so a failed load is remembered as null and neither retried nor logged again.
  static Font* font = []() -> Font* {
    try {
      return &Font::Fallback();
    } catch (const AssetError& e) {
      Log::Error(std::string("ui: ") + e.what() + "; Chinese text shows as \"?\"");
      return nullptr;
    }
  }();
  return font;
}
}  // namespace

TextLabel::TextLabel() : Component(kKind), font_(&Font::Default()), usedFont_(font_) {}

void TextLabel::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  ChooseFont();
  dirty_ = true;
}

void TextLabel::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void TextLabel::SetOutline(float width, glm::vec4 color) {
  style_.outline = width;
  style_.outlineColor = color;
}

void TextLabel::SetAlignment(TextAlign horizontal, VerticalAlign vertical) {
  // Only the horizontal alignment goes into LayoutText, so a vertical change needs no new layout.
  if (horizontal != align_) dirty_ = true;
  align_ = horizontal;
  verticalAlign_ = vertical;
}

void TextLabel::SetFont(Font& font) {
  font_ = &font;
  ChooseFont();
  dirty_ = true;
}

void TextLabel::ChooseFont() {
  usedFont_ = font_;
  for (size_t at = 0; at < text_.size();) {
    const char32_t cp = NextCodepoint(text_, at);
    if (cp == U'\n' || font_->Has(cp)) continue;
    Font* fallback = FallbackFont();
    if (!fallback) return;
    // A character neither font has does not switch fonts; the scan goes on to the next.
    if (fallback->Has(cp)) {
      usedFont_ = fallback;
      return;
    }
  }
}

const std::vector<GlyphQuad>& TextLabel::Glyphs() {
  if (dirty_) {
    glyphs_.clear();
    extent_ = LayoutText(*usedFont_, text_, fontSize_, align_, glyphs_);
    dirty_ = false;
  }
  return glyphs_;
}

}  // namespace engine
