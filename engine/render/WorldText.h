#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Registered.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Font;

/// Text standing in the world on its object's local XY plane, readable from
/// the −z side (where a camera looking along +z sees it), also from behind.
/// Scaled and turned with the object; lines centred on its origin.
class WorldText : public Component {
 public:
  WorldText();

  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }

  Font* font;  // never null; the default font unless a template names one
  /// Height of one line in local units.
  float size = 1.0f;
  TextStyle style;
  TextAlign align = TextAlign::Center;

  /// The glyphs in local units, laid out again only after the text, font,
  /// size or alignment changed.
  const std::vector<GlyphQuad>& Glyphs();
  TextExtent Extent() {
    Glyphs();
    return extent_;
  }

 private:
  std::string text_;
  std::vector<GlyphQuad> glyphs_;
  TextExtent extent_;
  Font* laidFont_ = nullptr;
  float laidSize_ = 0.0f;
  TextAlign laidAlign_ = TextAlign::Center;
  bool dirty_ = true;
  Registered<WorldText> registered_{this};
};

}  // namespace engine
