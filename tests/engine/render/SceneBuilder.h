/*
 * Each helper creates one object in the scene, poses it and adds one component. Except for the
 * sun, the component is returned by reference, so a test can set further fields before it runs a
 * frame.
 */
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"

// Small scenes built in code for the render tests.
namespace render_test {

inline engine::Camera& AddCamera(engine::Scene& scene, glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
  auto& o = scene.CreateObject("Camera");
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().SetLocalEulerAngles(euler);
  auto& camera = o.AddComponent<engine::Camera>();
  // Tests that read pixels rely on this opaque blue: it reads back as (26, 51, 153).
  camera.clearColor = {0.1f, 0.2f, 0.6f, 1.0f};
  // The renderer draws nothing without an active main camera, so the new camera takes that role at
  // once.
  camera.SetAsMain();
  return camera;
}

inline engine::MeshRenderer& AddMesh(engine::Scene& scene, engine::BuiltinMesh mesh, glm::vec3 position,
                                     glm::vec3 scale, glm::vec4 color, bool lit = true) {
  auto& o = scene.CreateObject(std::string(engine::MeshName(mesh)));
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().SetLocalScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.material.color = color;
  r.material.lit = lit;
  return r;
}

inline engine::WorldText& AddText(engine::Scene& scene, const std::string& text, glm::vec3 position, float size,
                                  glm::vec4 color) {
  auto& o = scene.CreateObject("Text");
  o.GetTransform().SetLocalPosition(position);
  auto& t = o.AddComponent<engine::WorldText>();
  t.SetText(text);
  t.size = size;
  t.style.color = color;
  return t;
}

// Only the rotation is set, as it alone gives the light's direction; the Light keeps its default
// values.
inline void AddSun(engine::Scene& scene, glm::vec3 euler) {
  auto& o = scene.CreateObject("Sun");
  o.GetTransform().SetLocalEulerAngles(euler);
  o.AddComponent<engine::Light>();
}

}  // namespace render_test
