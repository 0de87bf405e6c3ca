/*
 * Lays text out lazily, so several changes between two Glyphs calls cost one layout.
 */
#include "engine/render/WorldText.h"

#include "engine/render/Font.h"

namespace engine {

WorldText::WorldText() : font(&Font::Default()) {}

void WorldText::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  dirty_ = true;
}

const std::vector<GlyphQuad>& WorldText::Glyphs() {
  // Font, size and align are plain public fields, so no setter marks them dirty; comparing with
  // the last layout's values catches their changes.
  if (dirty_ || laidFont_ != font || laidSize_ != size || laidAlign_ != align) {
    glyphs_.clear();
    extent_ = LayoutText(*font, text_, size, align, glyphs_);
    laidFont_ = font;
    laidSize_ = size;
    laidAlign_ = align;
    dirty_ = false;
  }
  return glyphs_;
}

}  // namespace engine
