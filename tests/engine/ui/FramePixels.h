/*
 * Looks up pixels of a rendered image for the UI tests and judges their colour by loose
 * thresholds. PixelAt turns a position into an index and drops alpha, and CountIn walks a
 * rectangle through it.
 */
#pragma once

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/ImageData.h"

// Reading a rendered frame by screen pixels (origin bottom-left, as the engine counts them).
namespace ui_test {

inline glm::ivec3 PixelAt(const engine::ImageData& image, glm::vec2 at) {
  const int x = std::clamp(static_cast<int>(at.x), 0, image.width - 1);
  // Rows are stored top first, so y counts back from the last one: in an image 1280 high, y = 0
  // reads row 1279.
  const int y = image.height - 1 - std::clamp(static_cast<int>(at.y), 0, image.height - 1);
  const auto* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2]};
}

/// Pixels inside [min, max) that pass `test`.
template <class F>
int CountIn(const engine::ImageData& image, glm::vec2 min, glm::vec2 max, F&& test) {
  int n = 0;
  // The range is cut to the image first; otherwise PixelAt's clamping would count edge pixels
  // again for positions outside.
  for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(image.height, static_cast<int>(max.y)); ++y)
    for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(image.width, static_cast<int>(max.x)); ++x)
      if (test(PixelAt(image, {x, y}))) ++n;
  return n;
}

inline std::string Str(glm::ivec3 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

inline bool Near(glm::ivec3 c, glm::ivec3 expected, int tolerance = 6) {
  return glm::all(glm::lessThanEqual(glm::abs(c - expected), glm::ivec3(tolerance)));
}
inline bool Dark(glm::ivec3 c) { return c.r < 50 && c.g < 50 && c.b < 50; }
inline bool Reddish(glm::ivec3 c) { return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b; }

}  // namespace ui_test
