#include "engine/render/GroundShadows.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kShadowLift = 0.05f;  // above the receiver, against z-fighting
constexpr float kStrength = 0.42f;    // alpha of a shadow on the ground
constexpr float kFadeHeight = 16.0f;  // a caster this high leaves only a trace
constexpr float kLightShare = 0.35f;  // of the full offset along the light
constexpr float kSpreadPerUnit = 0.05f;

}  // namespace

GroundShadows::GroundShadows() {
  receivers_.reserve(128);
  casters_.reserve(512);
}

void GroundShadows::Clear() {
  receivers_.clear();
  casters_.clear();
  hasWater_ = false;
}

GroundShadows::Box GroundShadows::WorldBox(const glm::mat4& model, BuiltinMesh mesh) {
  // The unit meshes fit a unit cube (a plane is flat in it): half of each
  // axis's absolute reach gives the world box.
  const glm::vec3 centre(model[3]);
  glm::vec3 half =
      0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) + glm::abs(glm::vec3(model[2])));
  if (mesh == BuiltinMesh::Plane) half.y = 0.0f;
  return {centre - half, centre + half};
}

void GroundShadows::AddReceiver(const glm::mat4& model, BuiltinMesh mesh) {
  receivers_.push_back(WorldBox(model, mesh));
}

void GroundShadows::AddCaster(const glm::mat4& model, BuiltinMesh mesh) { casters_.push_back(WorldBox(model, mesh)); }

void GroundShadows::SetWater(float level) {
  water_ = level;
  hasWater_ = true;
}

void GroundShadows::Build(RenderFrame& frame, glm::vec3 lightDirection, glm::vec3 eye, int maxFoam) {
  frame.shadows.clear();
  frame.foam.clear();
  const float down = std::max(-lightDirection.y, 0.2f);
  const glm::vec2 along = glm::vec2(lightDirection.x, lightDirection.z) / down * kLightShare;
  for (const Box& c : casters_) {
    const glm::vec2 centre = 0.5f * (glm::vec2(c.min.x, c.min.z) + glm::vec2(c.max.x, c.max.z));
    float ground = hasWater_ ? water_ : -1e9f;
    for (const Box& r : receivers_)
      if (r.max.y <= c.min.y + 0.05f && r.max.y > ground && centre.x >= r.min.x && centre.x <= r.max.x &&
          centre.y >= r.min.z && centre.y <= r.max.z)
        ground = r.max.y;
    if (ground < -1e8f) continue;
    // Sunk under the water (the car after a fall): nothing of it stands over the surface.
    if (hasWater_ && ground == water_ && c.max.y < water_) continue;
    const float height = std::max(c.min.y - ground, 0.0f);
    const float fade = 1.0f - std::min(height / kFadeHeight, 0.85f);
    const float spread = 1.15f + kSpreadPerUnit * height;
    const glm::vec2 size = (glm::vec2(c.max.x, c.max.z) - glm::vec2(c.min.x, c.min.z)) * spread + 0.4f;
    const glm::vec2 at = centre + along * height;
    glm::mat4 model(1.0f);
    model[0] = {size.x, 0, 0, 0};
    model[2] = {0, 0, size.y, 0};
    model[3] = {at.x, ground + kShadowLift, at.y, 1};
    frame.shadows.push_back({model, {0.02f, 0.06f, 0.14f, kStrength * fade}});
  }
  if (!hasWater_) return;
  frame.waterLevel = water_;
  for (const Box& r : receivers_)
    if (r.min.y < water_ && r.max.y > water_ - 0.01f) frame.foam.push_back({r.min.x, r.min.z, r.max.x, r.max.z});
  const glm::vec2 e(eye.x, eye.z);
  const auto distance = [&](const glm::vec4& f) {
    const glm::vec2 q = glm::max(glm::max(glm::vec2(f.x, f.y) - e, e - glm::vec2(f.z, f.w)), glm::vec2(0.0f));
    return glm::dot(q, q);
  };
  const size_t keep = std::min(frame.foam.size(), static_cast<size_t>(std::max(maxFoam, 0)));
  std::partial_sort(frame.foam.begin(), frame.foam.begin() + static_cast<std::ptrdiff_t>(keep), frame.foam.end(),
                    [&](const glm::vec4& a, const glm::vec4& b) { return distance(a) < distance(b); });
  frame.foam.resize(keep);
}

}  // namespace engine
