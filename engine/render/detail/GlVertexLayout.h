#pragma once

#include <algorithm>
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

/// A new vertex array and array buffer, both left bound, ready for SetVertexLayout.
inline void CreateVertexArray(GLuint& vao, GLuint& buffer) {
  gl::glGenVertexArrays(1, &vao);
  gl::glGenBuffers(1, &buffer);
  gl::glBindVertexArray(vao);
  gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

/// Writes `bytes` of `data` at `offset` into the array buffer `buffer` (left bound), which holds
/// `capacity` bytes. Growing drops the buffer's contents, so only a write at offset 0 may grow it.
inline void UploadVertices(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes,
                           std::size_t offset = 0, GLenum usage = GL_DYNAMIC_DRAW) {
  gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (offset + bytes > capacity) {
    capacity = std::max(offset + bytes, capacity * 2);
    gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, usage);
  }
  gl::glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace engine
