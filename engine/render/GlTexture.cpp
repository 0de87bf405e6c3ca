/*
 * Turns decoded RGBA pixels into mipmapped GL textures, and makes a one-texel white texture. The
 * caller owns the returned names and must delete them.
 */
#include "engine/render/detail/GlTexture.h"

#include <algorithm>
#include <vector>

namespace engine {

using namespace gl;

// GL takes the first row as the bottom one, so rows are copied in reverse: at height 3, row 0
// lands in row 2. The image must hold width * height * 4 bytes.
GLuint UploadTexture(const ImageData& image, GLint wrap) {
  std::vector<std::uint8_t> flipped(image.rgba.size());
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(image.height - 1 - y)));
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t;
}

GLuint UploadWhiteTexture() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // There are no mipmaps here; the default minifying filter expects them and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

}  // namespace engine
