/*
 * Checks that the pixel buffer holds exactly width * height * 4 bytes, then lets stb_image_write
 * encode it.
 */
#include "engine/render/PngFile.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool WritePng(const ImageData& image, const std::string& file, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "the image is empty or its pixels do not match its size";
    return false;
  }
  // The writer only returns success or failure, so errno is cleared first; otherwise a stale code
  // could pose as the reason.
  errno = 0;
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + file + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace engine
