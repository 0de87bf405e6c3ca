/*
 * Uploads a frame's sprite vertices in one go, then draws the given batches in order, passing text
 * batches to the text drawer. Each sprite batch sets its own shader, texture and blend state, so
 * it does not depend on what a text batch before it left behind.
 */
#include "engine/ui/detail/UiDrawer.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ShaderSources.h"
#include "engine/render/detail/GlVertexLayout.h"
#include "engine/ui/Sprite.h"

namespace engine {

// It owns GL objects: its shaders (and so it) cannot be copied.
static_assert(!std::is_copy_constructible_v<UiDrawer> && !std::is_copy_assignable_v<UiDrawer>);

using namespace gl;

// scene_ and texture_ are initialised from shader_, so shader_ must stay declared before them in
// the class.
UiDrawer::UiDrawer(Dialect dialect)
    : shader_("ui sprite", dialect, shaders::kSpriteVertex, shaders::kSpriteFragment),
      scene_(shader_),
      texture_(shader_.Uniform("uTexture")),
      text_(dialect),
      textures_(Sprite::PathOf, GL_CLAMP_TO_EDGE) {
  CreateVertexArray(vao_, buffer_);
  SetVertexLayout(sizeof(SpriteVertex),
                  {Floats(3, offsetof(SpriteVertex, position)), Floats(2, offsetof(SpriteVertex, uv)),
                   ByteColour(offsetof(SpriteVertex, color))});
  glBindVertexArray(0);
}

// Needs the GL context to be current.
UiDrawer::~UiDrawer() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

void UiDrawer::Draw(const UiDrawList& list, std::span<const UiBatch> batches, const FogUniforms& fog, bool depthTest) {
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  if (!list.sprites.empty()) {
    UploadVertices(buffer_, capacity_, list.sprites.data(), list.sprites.size() * sizeof(SpriteVertex));
  }
  for (const UiBatch& batch : batches) {
    const glm::mat4& viewProjection = list.views[static_cast<size_t>(batch.view)];
    if (batch.kind == UiBatch::Kind::Text) {
      // The run starts at 0 because the span below is already cut to the batch: with first 12 and
      // count 6 it holds texts 12 to 17, which the run sees as 0 to 5.
      const TextRun run{batch.font, 0, batch.count};
      text_.Draw(std::span(list.texts).subspan(batch.first, batch.count), std::span(&run, 1), viewProjection, fog);
      continue;
    }
    const GLuint texture = textures_.For(batch.sprite);
    if (!texture) continue;
    shader_.Use();
    scene_.Set(viewProjection, fog);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    // Alpha adds up towards opaque, so a read-back frame stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended quads are still depth tested when asked, but must not hide what is drawn after them.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    glBindVertexArray(0);
  }
  // Depth writes must come back on, as glClear leaves the depth buffer untouched while they are
  // off.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
