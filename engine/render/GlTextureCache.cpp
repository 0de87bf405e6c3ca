/*
 * Maps ids to GL textures, uploading each the first time it is asked for and deleting them at the
 * end.
 */
#include "engine/render/detail/GlTextureCache.h"

#include "engine/assets/Resources.h"
#include "engine/render/detail/GlTexture.h"

namespace engine {

using namespace gl;

GlTextureCache::GlTextureCache(PathOf pathOf, GLint wrap) : pathOf_(pathOf), wrap_(wrap) {
  white_ = UploadWhiteTexture();
  textures_.reserve(64);
}

GlTextureCache::~GlTextureCache() {
  for (GLuint t : textures_)
    if (t && t != kUnreadable) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
}

// A slot holds 0 until it is tried and kUnreadable after a failure, so a bad image is not loaded
// again every frame. Callers get 0 for it.
GLuint GlTextureCache::For(int id) {
  if (id < 0) return white_;
  const auto index = static_cast<size_t>(id);
  if (index >= textures_.size()) textures_.resize(index + 1, 0);
  GLuint& texture = textures_[index];
  if (!texture) {
    // The image was checked when its template loaded; it is decoded once here.
    const ImageData* image = Resources::LoadImage(pathOf_(id));
    texture = image ? UploadTexture(*image, wrap_) : kUnreadable;
  }
  return texture == kUnreadable ? 0 : texture;
}

}  // namespace engine
