#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Decoded pixels, 8-bit RGBA, rows top to bottom.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace engine
