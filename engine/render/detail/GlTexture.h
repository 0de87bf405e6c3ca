#pragma once

#include "engine/assets/ImageData.h"
#include "engine/render/detail/GlFunctions.h"

namespace engine {

/// Uploads RGBA pixels as a mipmapped, linearly filtered texture with its rows
/// flipped, so v = 0 is the image's bottom row as GL expects. `wrap` is
/// GL_REPEAT or GL_CLAMP_TO_EDGE. Needs a current context; the caller deletes it.
GLuint UploadTexture(const ImageData& image, GLint wrap);
/// A 1×1 white texture: what plain colours are drawn with.
GLuint UploadWhiteTexture();

}  // namespace engine
