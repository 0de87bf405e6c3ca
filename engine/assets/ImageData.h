#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded pixels, 8-bit RGBA, rows top to bottom.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// A PNG file's pixels. Throws AssetError saying what is wrong (the caller adds the name): no
/// PNG signature, more than 4096 x 4096 pixels, a chunk that runs past the end of the file, no
/// IEND, less compressed data than the pixels the header claims could come from, or data that
/// does not decode.
ImageData DecodePng(std::string_view bytes);

}  // namespace engine
