#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"

namespace engine {

class Font;

/// Per-object data of an instanced mesh draw, laid out as the GPU reads it.
struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;
};

/// Objects that share mesh, texture and flags: one draw call.
struct MeshBatch {
  BuiltinMesh mesh = BuiltinMesh::Box;
  int texture = -1;
  bool lit = true;
  bool transparent = false;
  float bevel = 0.0f;
  Surface surface = Surface::Plain;
  std::vector<MeshInstance> instances;
  float farthest = 0.0f;  // transparent batches draw farthest first
};

struct TextVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::u8vec4 color;
  glm::u8vec4 outlineColor;
  float outline;  // distance-field units the outline reaches past the fill's edge
  float weight;   // distance-field units the fill reaches past the glyph's edge
};

/// Consecutive vertices of `TextFrame::vertices` that use one font's atlas.
struct TextRun {
  Font* font = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct ParticleInstance {
  glm::vec4 centerSize;  // world position, width
  glm::vec4 color;
  glm::vec4 params;  // rotation (radians), shape, additive (0/1), unused
};

/// One corner of a particle's camera-facing quad, as the GPU reads it.
struct ParticleVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec2 look;  // shape, additive (0/1)
};

/// What one frame draws, built on the CPU from the scene; the GL side only
/// uploads and draws it. Vectors keep their capacity from frame to frame.
struct RenderFrame {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
  glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 lightColor{0.0f};
  glm::vec3 ambient{1.0f};
  glm::vec4 fog{0.0f};  // start, end, on, unused
  glm::vec3 fogColor{0.0f};
  bool hasCamera = false;
  /// Draws the sky gradient (clear colour overhead, fog colour at the horizon) instead of a flat clear.
  bool sky = false;
  /// Seconds since start, for surfaces that move by themselves (the water).
  float time = 0.0f;

  std::vector<MeshBatch> batches;  // some may be empty this frame
  std::vector<int> drawOrder;      // non-empty batches: opaque first, then transparent far to near
  std::vector<TextVertex> textVertices;
  std::vector<TextRun> textRuns;
  std::vector<ParticleInstance> particles;  // far to near
  /// Blob shadows: unit planes lying on their receivers, colour with alpha as strength.
  std::vector<MeshInstance> shadows;
  /// What stands in the water, as rectangles on it (min x, min z, max x, max z), nearest first.
  std::vector<glm::vec4> foam;
  /// The water's surface height, where the foam lies.
  float waterLevel = 0.0f;
};

}  // namespace engine
