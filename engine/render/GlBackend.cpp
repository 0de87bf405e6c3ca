/*
 * Draws one RenderFrame with OpenGL. The constructor builds the shader programs, looks up their
 * uniforms and uploads the built-in meshes; Draw then clears the target, runs DrawScene if there
 * is a camera, and lets the layers draw over it. DrawScene streams the frame's instances into one
 * buffer and draws the batches in drawOrder, with sky and shadows slipped in before the first
 * transparent one, then text, layers and particles. Program, blending, culling and depth writes
 * are GL state shared by all passes, so each pass depends on what the one before it left. A GL
 * context must be current throughout.
 */
#include "engine/render/detail/GlBackend.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/WorldShaders.h"
#include "engine/render/detail/GlVertexLayout.h"
#include "engine/render/detail/Texture.h"

namespace engine {

// It owns GL objects: its shaders (and so it) cannot be copied.
static_assert(!std::is_copy_constructible_v<GlBackend> && !std::is_copy_assignable_v<GlBackend>);

using namespace gl;

namespace {

// Must agree with where kMeshVertex reads its instance inputs; the mesh, water, shadow and foam
// programs all use that shader.
constexpr GLuint kInstanceAttribute = 3;  // model columns at 3..6, colour at 7

}  // namespace

// Water, shadow and foam share the mesh vertex shader, so one vertex array per mesh serves all
// four programs. Their fragment sources are joined in order: fog functions and mesh inputs first,
// so the body after them can use both.
GlBackend::GlBackend(Dialect dialect)
    : dialect_(dialect),
      mesh_("mesh", dialect, shaders::kMeshVertex, shaders::kMeshFragment),
      sky_("sky", dialect, shaders::kSkyVertex, shaders::kSkyFragment),
      water_("water", dialect, shaders::kMeshVertex,
             std::string(shaders::kFogFunctions) + shaders::kMeshInputs + shaders::kWaterFragment),
      shadow_("shadow", dialect, shaders::kMeshVertex,
              std::string(shaders::kFogFunctions) + shaders::kMeshInputs + shaders::kShadowFragment),
      foam_("foam", dialect, shaders::kMeshVertex,
            std::string(shaders::kFogFunctions) + shaders::kMeshInputs + shaders::kFoamFragment),
      particle_("particle", dialect, shaders::kParticleVertex, shaders::kParticleFragment),
      text_(dialect),
      textures_(TextureLibrary::Path, GL_REPEAT) {
  // A uniform location holds only for the program it came from, so each program keeps its own set
  // even where the names are equal.
  meshUniforms_ = {SceneUniforms(mesh_), LightUniforms(mesh_), mesh_.Uniform("uTexture"), mesh_.Uniform("uLit"),
                   mesh_.Uniform("uBevel")};
  particleUniforms_ = SceneUniforms(particle_);
  skyUniforms_ = {sky_.Uniform("uInverseRotationProjection"), sky_.Uniform("uZenith"), sky_.Uniform("uHorizon"),
                  sky_.Uniform("uSunDirection")};
  waterUniforms_ = {SceneUniforms(water_), LightUniforms(water_), water_.Uniform("uTime"), water_.Uniform("uSkyColor")};
  shadowUniforms_ = SceneUniforms(shadow_);
  foamUniforms_ = SceneUniforms(foam_);
  foamTime_ = foam_.Uniform("uTime");
  foamReach_ = foam_.Uniform("uReach");

  // Shared by all batches of the mesh loop; DrawScene gives it storage once it knows the frame's
  // size.
  glGenBuffers(1, &instanceBuffer_);
  for (int i = 0; i < kBuiltinMeshCount; ++i) {
    const MeshData data = BuildMesh(static_cast<BuiltinMesh>(i));
    GpuMesh& m = meshes_[static_cast<size_t>(i)];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    SetVertexLayout(sizeof(MeshVertex), {Floats(3, offsetof(MeshVertex, position)),
                                         Floats(3, offsetof(MeshVertex, normal)), Floats(2, offsetof(MeshVertex, uv))});
    // The vertex array remembers its element buffer, so this must be bound while m.vao is. Drawing
    // later binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Divisor 1 steps these five attributes once per instance instead of once per vertex. Their
    // pointers stay unset here because the offset differs by batch; BindInstances or DrawPlanes
    // sets them before each draw.
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(kInstanceAttribute + a);
      glVertexAttribDivisor(kInstanceAttribute + a, 1);
    }
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.doubleSided = data.doubleSided;
  }

  // Particles come as quads already facing the camera: instancing a
  // four-corner quad costs more than it saves on many GPUs (and on llvmpipe).
  CreateVertexArray(particleVao_, particleBuffer_);
  SetVertexLayout(sizeof(ParticleVertex),
                  {Floats(3, offsetof(ParticleVertex, position)), Floats(2, offsetof(ParticleVertex, uv)),
                   Floats(4, offsetof(ParticleVertex, color)), Floats(2, offsetof(ParticleVertex, look))});
  glBindVertexArray(0);
  // Six vertices a particle: room for 2048 particles before the vector has to grow.
  particleVertices_.reserve(6 * 2048);

  CreateVertexArray(skyVao_, skyBuffer_);
  // Storage for the largest grid, made once; DrawSky only overwrites the front of it, so its
  // corners must never outnumber skyCorners_.
  glBufferData(GL_ARRAY_BUFFER, sizeof(skyCorners_), nullptr, GL_STREAM_DRAW);
  SetVertexLayout(sizeof(glm::vec2), {Floats(2, 0)});
  glBindVertexArray(0);
  glGenBuffers(1, &shadowBuffer_);
  glGenBuffers(1, &foamBuffer_);
  foamPlanes_.reserve(shaders::kMaxFoamRects);

  batchOffsets_.reserve(64);
}

// The GL context must still be current. Only the raw handles are deleted here; textures_ deletes
// its own in its destructor, which runs after this body.
GlBackend::~GlBackend() {
  for (auto& m : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleBuffer_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyBuffer_);
  glDeleteBuffers(1, &shadowBuffer_);
  glDeleteBuffers(1, &foamBuffer_);
}

// Points the bound vertex array's instance attributes at a batch's first instance. GL 3.3 and GLES
// 3.0 have no base-instance draw, so the pointers move instead. The buffer is bound first because
// glVertexAttribPointer records the current one. MeshInstance must begin with five vec4s: four
// model columns, then the colour at byte 64.
void GlBackend::BindInstances(size_t byteOffset) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  for (GLuint a = 0; a < 5; ++a)
    glVertexAttribPointer(kInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(byteOffset + sizeof(glm::vec4) * a));
}

// Turns each particle into two triangles on the CPU. A corner is squeezed, rotated and scaled in
// the plane of the screen, then carried into the world along the camera's right and up vectors, so
// the quad faces the camera.
void GlBackend::ExpandParticles(const RenderFrame& frame) {
  particleVertices_.clear();
  const glm::vec2 corners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
  for (const ParticleInstance& p : frame.particles) {
    const float rotation = p.params.x;
    const float c = std::cos(rotation), s = std::sin(rotation);
    // Confetti flutters: its width swings as if it tumbled.
    const bool square = p.params.y == static_cast<float>(ParticleShape::Square);
    // Ranges from 0.3 to 1: rotation 0 gives full width, and about 0.92 radians (0.92 * 1.7 is
    // near a quarter turn) gives 0.3.
    const float width = square ? 0.3f + 0.7f * std::abs(std::cos(rotation * 1.7f)) : 1.0f;
    const glm::vec3 centre(p.centerSize);
    const float size = p.centerSize.w;
    for (const glm::vec2& corner : corners) {
      // Squeezed before the turn, so the particle narrows along its own axis, not the screen's.
      // The uv comes from the unsqueezed corner and still spans 0..1.
      const glm::vec2 k{corner.x * width, corner.y};
      const glm::vec2 turned = glm::vec2(c * k.x - s * k.y, s * k.x + c * k.y) * size;
      particleVertices_.push_back({centre + frame.cameraRight * turned.x + frame.cameraUp * turned.y,
                                   corner + 0.5f,
                                   p.color,
                                   {p.params.y, p.params.z}});
    }
  }
}

void GlBackend::Draw(const RenderFrame& frame, int width, int height, std::span<RenderLayer* const> layers) {
  glViewport(0, 0, width, height);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  // glClear obeys the depth mask: with writes off, the old depths would survive into this frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (frame.hasCamera) DrawScene(frame, layers);
  for (RenderLayer* layer : layers) layer->DrawOverlay(frame, dialect_);
  // Layers may leave either state changed, so both are put back after the overlays.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::DrawScene(const RenderFrame& frame, std::span<RenderLayer* const> layers) {
  const glm::mat4 viewProjection = frame.projection * frame.view;
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets the sky pass at the far plane, where its depth equals the cleared value.
  glDepthFunc(GL_LEQUAL);
  // Meshes turn right-handed about their outward normals; seen through this
  // camera (which mirrors z) that is clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  // Batches lie back to back in the instance buffer. Offsets are in bytes and follow drawOrder,
  // not the batch index: with 80-byte instances, batches of 3 and 2 start at 0 and 240, for a
  // total of 400.
  size_t total = 0;
  batchOffsets_.clear();
  for (int index : frame.drawOrder) {
    batchOffsets_.push_back(total);
    total += frame.batches[static_cast<size_t>(index)].instances.size() * sizeof(MeshInstance);
  }
  if (total > instanceCapacity_) {
    // At least doubles, so a slowly growing scene reallocates rarely: from 1000 bytes, a need of
    // 1200 gives 2000 and a need of 2600 gives 2600.
    instanceCapacity_ = std::max(total, instanceCapacity_ * 2);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  for (size_t i = 0; i < frame.drawOrder.size(); ++i) {
    const auto& instances = frame.batches[static_cast<size_t>(frame.drawOrder[i])].instances;
    // Sized for the whole frame above, so none of these writes grows it.
    UploadVertices(instanceBuffer_, instanceCapacity_, instances.data(), instances.size() * sizeof(MeshInstance),
                   batchOffsets_[i], GL_STREAM_DRAW);
  }

  const FogUniforms fog = FogUniforms::Of(frame);
  // glUniform calls write to the program in use, so Use comes first. The values stay with the
  // program, so later returns to mesh_ need not set them again.
  mesh_.Use();
  meshUniforms_.scene.Set(viewProjection, fog);
  meshUniforms_.light.Set(frame);
  glUniform1i(meshUniforms_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  // Covers the sky as well: both are drawn once a frame, either before the first transparent batch
  // or after the loop.
  bool shadowsDrawn = false;
  for (size_t i = 0; i < frame.drawOrder.size(); ++i) {
    const MeshBatch& batch = frame.batches[static_cast<size_t>(frame.drawOrder[i])];
    const GpuMesh& mesh = meshes_[static_cast<size_t>(batch.mesh)];
    // The sky fills what the opaque world left; shadows lie on that world and under everything see-through.
    if (batch.transparent && !shadowsDrawn) {
      if (frame.sky) DrawSky(frame);
      DrawShadows(frame, viewProjection);
      shadowsDrawn = true;
      // The sky and shadow passes switched programs.
      mesh_.Use();
    }
    if (batch.surface == Surface::Water) UseWater(frame, viewProjection);
    if (batch.transparent) {
      glEnable(GL_BLEND);
      // Alpha adds up towards opaque, so a read-back frame stays opaque.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Still tested against depth but not written, so a see-through surface does not hide what is
      // drawn after it.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    if (mesh.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    // The water's own program has neither: a location of the mesh program's would write
    // whatever uniform of the water's has that number (or fail on a type that differs).
    if (batch.surface != Surface::Water) {
      glUniform1i(meshUniforms_.lit, batch.lit ? 1 : 0);
      glUniform1f(meshUniforms_.bevel, batch.bevel);
    }
    // Zero means the image could not be read; the white texture then takes its place.
    const GLuint texture = textures_.For(batch.texture);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : textures_.White());
    glBindVertexArray(mesh.vao);
    BindInstances(batchOffsets_[i]);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    // Foam blends over the water just drawn, so it must follow it. It leaves its own program in
    // use, hence the return to mesh_.
    if (batch.surface == Surface::Water) {
      DrawFoam(frame, viewProjection);
      mesh_.Use();
    }
  }
  // No batch was transparent, so the loop never reached the sky and shadows.
  if (!shadowsDrawn) {
    if (frame.sky) DrawSky(frame);
    DrawShadows(frame, viewProjection);
  }
  glBindVertexArray(0);

  text_.Draw(frame.textVertices, frame.textRuns, viewProjection, fog);
  for (RenderLayer* layer : layers) layer->DrawInScene(frame, dialect_);

  if (!frame.particles.empty()) {
    ExpandParticles(frame);
    UploadVertices(particleBuffer_, particleCapacity_, particleVertices_.data(),
                   particleVertices_.size() * sizeof(ParticleVertex), 0, GL_STREAM_DRAW);
    particle_.Use();
    particleUniforms_.Set(viewProjection, fog);
    glEnable(GL_BLEND);
    // Source factor one expects colour already multiplied by alpha; colour with zero alpha is
    // simply added as light.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices_.size()));
    glBindVertexArray(0);
  }
}

// Fills the screen with a grid of corners in clip space; the inverse matrix lets the shader turn
// them back into view directions.
void GlBackend::DrawSky(const RenderFrame& frame) {
  glm::mat4 rotation = frame.view;
  // Drops the camera's position, so the sky depends only on where it looks.
  rotation[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 rotationProjection = frame.projection * rotation;
  const glm::mat4 inverse = glm::inverse(rotationProjection);

  // Rows of corners evenly down the screen, and one on the horizon when it is
  // in view: the level direction under the middle of the screen.
  std::array<float, shaders::kSkyRows + 2> rows{};
  int rowCount = 0;
  for (int r = 0; r <= shaders::kSkyRows; ++r)
    rows[static_cast<size_t>(rowCount++)] = -1.0f + 2.0f * static_cast<float>(r) / shaders::kSkyRows;
  const glm::vec4 ahead = inverse * glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  const glm::vec3 level(ahead.x, 0.0f, ahead.z);
  // Zero when looking straight up or down: there is no level direction ahead, so no extra row.
  if (glm::dot(level, level) > 0.0f) {
    const glm::vec4 clip = rotationProjection * glm::vec4(level, 1.0f);
    // A direction behind the camera gets 2, which the range test below rejects. The screen edges
    // are rows already, so the test is strict.
    const float y = clip.w > 0.0f ? clip.y / clip.w : 2.0f;
    if (y > -1.0f && y < 1.0f) rows[static_cast<size_t>(rowCount++)] = y;
  }
  // The horizon row was appended last, and bands are built between neighbours.
  std::sort(rows.begin(), rows.begin() + rowCount);
  size_t n = 0;
  for (int r = 0; r + 1 < rowCount; ++r) {
    const float y0 = rows[static_cast<size_t>(r)], y1 = rows[static_cast<size_t>(r + 1)];
    for (int c = 0; c < shaders::kSkyColumns; ++c) {
      const float x0 = -1.0f + 2.0f * static_cast<float>(c) / shaders::kSkyColumns;
      const float x1 = -1.0f + 2.0f * static_cast<float>(c + 1) / shaders::kSkyColumns;
      for (const glm::vec2 corner : {glm::vec2(x0, y0), glm::vec2(x1, y0), glm::vec2(x1, y1), glm::vec2(x0, y0),
                                     glm::vec2(x1, y1), glm::vec2(x0, y1)})
        skyCorners_[n++] = corner;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::vec2)), skyCorners_.data());

  sky_.Use();
  glUniformMatrix4fv(skyUniforms_.inverseRotationProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  // The clear colour doubles as the zenith and the fog colour as the horizon, so changing either
  // changes the sky.
  glUniform3fv(skyUniforms_.zenith, 1, glm::value_ptr(glm::vec3(frame.clearColor)));
  glUniform3fv(skyUniforms_.horizon, 1, glm::value_ptr(frame.fogColor));
  glUniform3fv(skyUniforms_.sunDirection, 1, glm::value_ptr(frame.lightDirection));
  // At the far plane, behind everything drawn: only the pixels nothing covers.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// Leaves water_ in use; the caller must return to mesh_ before drawing another surface.
void GlBackend::UseWater(const RenderFrame& frame, const glm::mat4& viewProjection) {
  water_.Use();
  waterUniforms_.scene.Set(viewProjection, FogUniforms::Of(frame));
  waterUniforms_.light.Set(frame);
  glUniform1f(waterUniforms_.time, frame.time);
  glUniform3fv(waterUniforms_.skyColor, 1, glm::value_ptr(frame.fogColor));
}

void GlBackend::DrawFoam(const RenderFrame& frame, const glm::mat4& viewProjection) {
  if (frame.foam.empty()) return;
  foamPlanes_.clear();
  for (const glm::vec4& rect : frame.foam) {
    // GroundShadows::Build puts the nearest rectangles first, so a cut here drops the farthest.
    if (foamPlanes_.size() == shaders::kMaxFoamRects) break;
    // Grows the rectangle by the reach on both sides: with a reach of 1, an extent of 2..6 becomes
    // 6 wide about 4, covering 1..7.
    const glm::vec2 size = glm::vec2(rect.z - rect.x, rect.w - rect.y) + 2.0f * shaders::kFoamReach;
    glm::mat4 model(1.0f);
    model[0] = {size.x, 0, 0, 0};
    model[2] = {0, 0, size.y, 0};
    // Lifted slightly above the water so the two planes do not fight over depth.
    model[3] = {0.5f * (rect.x + rect.z), frame.waterLevel + 0.02f, 0.5f * (rect.y + rect.w), 1};
    foamPlanes_.push_back({model, {0.96f, 0.99f, 1.0f, 0.85f}});
  }
  foam_.Use();
  foamUniforms_.Set(viewProjection, FogUniforms::Of(frame));
  glUniform1f(foamTime_, frame.time);
  glUniform1f(foamReach_, shaders::kFoamReach);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  DrawPlanes(foamPlanes_, foamBuffer_, foamCapacity_);
}

void GlBackend::DrawShadows(const RenderFrame& frame, const glm::mat4& viewProjection) {
  if (frame.shadows.empty()) return;
  shadow_.Use();
  shadowUniforms_.Set(viewProjection, FogUniforms::Of(frame));
  glEnable(GL_BLEND);
  // Zero and one for alpha keep the target's alpha as it was; only the colour darkens.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  DrawPlanes(frame.shadows, shadowBuffer_, shadowCapacity_);
}

// The caller sets program, uniforms and blending first, and passes its own buffer and capacity so
// foam and shadows do not overwrite each other. This repoints the instance attributes of the
// shared plane mesh, so a later plane batch needs BindInstances again. Culling stays off
// afterwards; DrawScene sets it for each batch.
void GlBackend::DrawPlanes(std::span<const MeshInstance> planes, GLuint buffer, size_t& capacity) {
  UploadVertices(buffer, capacity, planes.data(), planes.size_bytes(), 0, GL_STREAM_DRAW);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const GpuMesh& plane = meshes_[static_cast<size_t>(BuiltinMesh::Plane)];
  glBindVertexArray(plane.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  for (GLuint a = 0; a < 5; ++a)
    glVertexAttribPointer(kInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(sizeof(glm::vec4) * a));
  glDrawElementsInstanced(GL_TRIANGLES, plane.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(planes.size()));
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
