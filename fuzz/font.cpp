// Fonts: TrueType bytes to metrics and distance-field glyphs (a few the input names at its end,
// placed and then rendered into the atlas).
#include <string>

#include "engine/assets/AssetError.h"
#include "engine/render/Font.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (QuietLog(), true);
  (void)ready;
  try {
    auto font = engine::Font::FromBytes("Fuzz/Input.ttf", std::string(Bytes(data, size)));
    for (std::size_t i = size > 8 ? size - 8 : 0; i + 2 <= size; i += 2) {
      const char32_t c = static_cast<char32_t>(data[i] << 8 | data[i + 1]);
      font->Get(c);
      font->Kerning(c, U'A');
    }
    font->Atlas();  // the placed glyphs' distance fields
  } catch (const engine::AssetError&) {
  }
  return 0;
}
