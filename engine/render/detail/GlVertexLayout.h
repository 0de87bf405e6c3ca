#pragma once

#include <cstddef>
#include <initializer_list>

#include "engine/render/detail/GlFunctions.h"

namespace engine {

/// One vertex attribute: `size` components of `type` at `offset` in the vertex.
struct VertexAttribute {
  GLint size;
  GLenum type;
  GLboolean normalised;
  std::size_t offset;
};

/// `size` floats (a position, a uv, a colour in floats).
constexpr VertexAttribute Floats(GLint size, std::size_t offset) { return {size, GL_FLOAT, GL_FALSE, offset}; }
/// Four bytes read as 0..1 (an RGBA colour).
constexpr VertexAttribute ByteColour(std::size_t offset) { return {4, GL_UNSIGNED_BYTE, GL_TRUE, offset}; }

/// Attributes 0, 1, … of the bound vertex array, in the order given, read from the bound
/// GL_ARRAY_BUFFER with vertices of `stride` bytes; each is enabled.
inline void SetVertexLayout(std::size_t stride, std::initializer_list<VertexAttribute> attributes) {
  GLuint location = 0;
  for (const VertexAttribute& a : attributes) {
    gl::glEnableVertexAttribArray(location);
    gl::glVertexAttribPointer(location, a.size, a.type, a.normalised, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(a.offset));
    ++location;
  }
}

}  // namespace engine
