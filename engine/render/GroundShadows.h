#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace engine {

/// Blob shadows and the water's foam, worked out on the CPU each frame: every
/// caster lays a soft patch of its footprint on the highest receiver's top face
/// below it, moved a little along the light and fading as it rises; every
/// receiver standing in the water leaves a foam rectangle on it. Keeps its room
/// from frame to frame.
class GroundShadows {
 public:
  GroundShadows();
  void Clear();
  void AddReceiver(const glm::mat4& model, BuiltinMesh mesh);
  void AddCaster(const glm::mat4& model, BuiltinMesh mesh);
  /// The water's surface height, when a water surface was drawn.
  void SetWater(float level);
  /// Fills `frame.shadows` and `frame.foam` (nearest to `eye` first, at most `maxFoam`).
  void Build(RenderFrame& frame, glm::vec3 lightDirection, glm::vec3 eye, int maxFoam);

 private:
  struct Box {
    glm::vec3 min, max;
  };
  static Box WorldBox(const glm::mat4& model, BuiltinMesh mesh);

  std::vector<Box> receivers_;
  std::vector<Box> casters_;
  float water_ = 0.0f;
  bool hasWater_ = false;
};

}  // namespace engine
