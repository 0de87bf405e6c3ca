#pragma once

#include <string>
#include <vector>

#include "engine/render/detail/GlFunctions.h"

namespace engine {

/// The GL textures of one drawer, by image id: each uploaded from its PNG the first time it is
/// asked for, and a 1×1 white one for plain colours. Needs the GL context current for its whole life.
class GlTextureCache {
 public:
  /// What the ids name: the resource path of the image with id `id`.
  using PathOf = const std::string& (*)(int id);
  /// `wrap` is GL_REPEAT or GL_CLAMP_TO_EDGE.
  GlTextureCache(PathOf pathOf, GLint wrap);
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  /// The white texture for a negative id; 0 for an image that cannot be read (the asset folder
  /// changed since it was checked), which is not tried again.
  GLuint For(int id);
  GLuint White() const { return white_; }

 private:
  static constexpr GLuint kUnreadable = ~0u;
  PathOf pathOf_;
  GLint wrap_;
  GLuint white_ = 0;
  std::vector<GLuint> textures_;  // by id; 0 until first asked for
};

}  // namespace engine
