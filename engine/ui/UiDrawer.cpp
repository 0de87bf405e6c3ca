#include "engine/ui/detail/UiDrawer.h"

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/Resources.h"
#include "engine/render/detail/GlTexture.h"
#include "engine/render/ShaderSources.h"
#include "engine/ui/Sprite.h"

namespace engine {

using namespace gl;

namespace {

// A sprite whose pixels could not be read again (the asset folder changed).
constexpr GLuint kUnreadable = ~0u;

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Follows shaders::kFogFunctions.
constexpr const char* kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 paint = vColor * texture(uTexture, vUv);
  fragColor = vec4(mix(paint.rgb, uFogColor, FogAmount(vWorld)), paint.a);
}
)";

}  // namespace

UiDrawer::UiDrawer(Dialect dialect)
    : shader_("ui sprite", dialect, kSpriteVertex, std::string(shaders::kFogFunctions) + kSpriteFragment),
      viewProjection_(shader_.Uniform("uViewProjection")),
      cameraPosition_(shader_.Uniform("uCameraPosition")),
      fog_(shader_.Uniform("uFog")),
      fogColor_(shader_.Uniform("uFogColor")),
      texture_(shader_.Uniform("uTexture")),
      text_(dialect) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);

  white_ = UploadWhiteTexture();
  textures_.reserve(64);
}

UiDrawer::~UiDrawer() {
  for (GLuint t : textures_)
    if (t && t != kUnreadable) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

GLuint UiDrawer::TextureFor(int sprite) {
  if (sprite < 0) return white_;
  const auto index = static_cast<size_t>(sprite);
  if (index >= textures_.size()) textures_.resize(index + 1, 0);
  if (textures_[index]) return textures_[index];
  const ImageData* image = Resources::LoadImage(Sprite::PathOf(sprite));
  if (!image) return textures_[index] = kUnreadable;
  return textures_[index] = UploadTexture(*image, GL_CLAMP_TO_EDGE);
}

void UiDrawer::Draw(const UiDrawList& list, std::span<const UiBatch> batches, const FogUniforms& fog, bool depthTest) {
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  if (!list.sprites.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t bytes = list.sprites.size() * sizeof(SpriteVertex);
    if (bytes > capacity_) {
      capacity_ = std::max(bytes, capacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.sprites.data());
  }
  for (const UiBatch& batch : batches) {
    const glm::mat4& viewProjection = list.views[static_cast<size_t>(batch.view)];
    if (batch.kind == UiBatch::Kind::Text) {
      const TextRun run{batch.font, 0, batch.count};
      text_.Draw(std::span(list.texts).subspan(batch.first, batch.count), std::span(&run, 1), viewProjection, fog);
      continue;
    }
    const GLuint texture = TextureFor(batch.sprite);
    if (texture == kUnreadable) continue;
    shader_.Use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(cameraPosition_, 1, glm::value_ptr(fog.cameraPosition));
    glUniform4fv(fog_, 1, glm::value_ptr(fog.fog));
    glUniform3fv(fogColor_, 1, glm::value_ptr(fog.color));
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    // Alpha adds up towards opaque, so a read-back frame stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    glBindVertexArray(0);
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
