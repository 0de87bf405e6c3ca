#pragma once

#include <span>
#include <vector>

#include "engine/render/detail/GlFunctions.h"
#include "engine/render/detail/GlTextureCache.h"
#include "engine/render/detail/Shader.h"
#include "engine/render/detail/TextDrawer.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

/// The GL half of the UI: draws batches of a UiDrawList in order, sprites with
/// their textures (uploaded from the PNG on first use) and text through a
/// TextDrawer. Needs the GL context current for its whole life.
class UiDrawer {
 public:
  explicit UiDrawer(gl::Dialect dialect);
  ~UiDrawer();

  /// Alpha-blended, both sides, no depth writes; tested against the depth
  /// buffer only when `depthTest` (world canvases).
  void Draw(const UiDrawList& list, std::span<const UiBatch> batches, const FogUniforms& fog, bool depthTest);

 private:
  Shader shader_;
  SceneUniforms scene_;
  GLint texture_;
  TextDrawer text_;
  GLuint vao_ = 0, buffer_ = 0;
  size_t capacity_ = 0;
  GlTextureCache textures_;  // by Sprite::Id()
};

}  // namespace engine
