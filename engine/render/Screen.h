#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Size in pixels of what frames are drawn into: the window's drawable (which
/// is larger than the window on high-DPI screens) or the offscreen image. The
/// window or the offscreen context sets it; it starts at the portrait default.
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int Width() { return width_; }
  static int Height() { return height_; }
  static glm::vec2 Size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  static float Aspect() { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
  static void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
};

}  // namespace engine
