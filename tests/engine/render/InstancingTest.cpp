/*
 * Checks how the renderer groups a scene's objects into instanced draw calls, judged by the
 * counters it keeps for a frame. One table of scenes is run twice, once with a GL context and once
 * with a renderer that does not draw, and both runs must give the same numbers. Two further tests
 * use the renderer without GL to look at the order of transparent instances and at a scene without
 * a camera.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SceneBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace render_test;

namespace {

// One scene and its expected counters. The build function receives a scene that already has its
// renderer and camera. Expected lists draw calls, triangles, objects and culled objects; rows with
// three numbers leave the culled count at its default.
struct Case {
  const char* name;
  std::function<void(Scene&)> build;
  FrameStats expected;
};

const int kBox = TriangleCount(BuiltinMesh::Box);
const int kSphere = TriangleCount(BuiltinMesh::Sphere);

// Stacks a wall three bricks wide, filled row by row. The integer division i / 3 gives the row, so
// brick 149 stands in column 2 of row 49, at height 19.6.
void Bricks(Scene& scene, int count, glm::vec4 color, float x = 0) {
  for (int i = 0; i < count; ++i)
    AddMesh(scene, BuiltinMesh::Box, {x + static_cast<float>(i % 3), 0.4f * static_cast<float>(i / 3), 10},
            {1, 0.4f, 0.6f}, color);
}

// The table is built on the first call and then shared by both tests that walk it.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"150 identical bricks are one call",
       [](Scene& s) {
         Bricks(s, 150, {1, 0.5f, 0, 1});
       },
       {1, 150 * kBox, 150}},
      {"colours differ per object, still one call",
       [](Scene& s) {
         Bricks(s, 75, {1, 0, 0, 1});
         // The second wall differs in colour and position alone, and neither may split the batch.
         Bricks(s, 75, {0, 0, 1, 1}, 5);
       },
       {1, 150 * kBox, 150}},
      {"another mesh is another call",
       [](Scene& s) {
         Bricks(s, 100, {1, 1, 1, 1});
         for (int i = 0; i < 50; ++i) AddMesh(s, BuiltinMesh::Sphere, {-5, 0, 5.0f + i}, glm::vec3(1), {1, 1, 0, 1});
       },
       {2, 100 * kBox + 50 * kSphere, 150}},
      {"transparent and unlit are batches of their own",
       [](Scene& s) {
         // Ten opaque lit boxes, two transparent ones and one unlit one share a mesh but not their
         // flags, which makes three calls for 13 boxes.
         Bricks(s, 10, {1, 1, 1, 1});
         // Both boxes are added before either is changed, so the first pointer has to stay valid
         // through the second AddMesh.
         for (auto& r :
              std::vector<MeshRenderer*>{&AddMesh(s, BuiltinMesh::Box, {0, 0, 20}, glm::vec3(1), {1, 1, 1, 0.5f}),
                                         &AddMesh(s, BuiltinMesh::Box, {0, 0, 30}, glm::vec3(1), {1, 1, 1, 0.5f})})
           r->material.transparent = true;
         AddMesh(s, BuiltinMesh::Box, {0, 3, 20}, glm::vec3(1), {1, 1, 1, 1}, false);
       },
       {3, 13 * kBox, 13}},
      {"hidden objects and disabled renderers are not drawn",
       [](Scene& s) {
         Bricks(s, 5, {1, 1, 1, 1});
         // One box is hidden through its object and the other through its component, and neither
         // may reach the counters for drawn objects.
         AddMesh(s, BuiltinMesh::Box, {0, 0, 0}, glm::vec3(1), {1, 1, 1, 1}).Object().SetActive(false);
         AddMesh(s, BuiltinMesh::Box, {0, 0, 0}, glm::vec3(1), {1, 1, 1, 1}).SetEnabled(false);
       },
       {1, 5 * kBox, 5}},
      {"all text of a font is one call, all particles another",
       [](Scene& s) {
         // Text and particles count two triangles per character or particle: 3 + 2 characters give
         // 10, and 2 × 4 particles give 16. A text or an effect is one object however many quads
         // it has, so the objects are 3 + 2 + 2 = 7.
         Bricks(s, 3, {1, 1, 1, 1});
         AddText(s, "+10", {0, 2, 10}, 1, {1, 1, 1, 1});
         AddText(s, "x2", {3, 2, 10}, 1, {1, 1, 1, 1});
         for (int i = 0; i < 2; ++i) {
           ParticleSettings burst;
           burst.burst = 4;
           auto& fx = s.CreateObject("Fx").AddComponent<ParticleEffect>();
           fx.Configure(burst);
           fx.Play();
         }
       },
       {3, 3 * kBox + 2 * (3 + 2) + 2 * 8, 7}},
      {"what lies wholly outside the view is left out",
       [](Scene& s) {
         // Five things are culled: three boxes, the text and the effect. The plane stays although
         // its centre lies 60 units behind the camera, so the test must look at extents and not at
         // centres. That leaves 5 bricks and 1 plane, 6 objects in 2 calls.
         Bricks(s, 5, {1, 1, 1, 1});
         AddMesh(s, BuiltinMesh::Box, {0, 0, -60}, glm::vec3(1), {1, 1, 1, 1});      // behind the camera
         AddMesh(s, BuiltinMesh::Box, {0, 0, 2000}, glm::vec3(1), {1, 1, 1, 1});     // beyond the far plane
         AddMesh(s, BuiltinMesh::Box, {80, 0, 10}, glm::vec3(1), {1, 1, 1, 1});      // far to the side
         AddMesh(s, BuiltinMesh::Plane, {0, -1, -100}, {40, 1, 400}, {1, 1, 1, 1});  // behind, but reaching into view
         AddText(s, "+10", {0, 0, -60}, 1, {1, 1, 1, 1});
         ParticleSettings burst;
         burst.burst = 4;
         // Without a starting speed the burst cannot fly from its emitter towards the view.
         burst.speed = glm::vec2(0);
         auto& fx = s.CreateObject("Fx").AddComponent<ParticleEffect>();
         fx.GetTransform().SetLocalPosition({0, 0, -60});
         fx.Configure(burst);
         fx.Play();
       },
       {2, 5 * kBox + 2, 6, 5}},
  };
  return cases;
}

void ExpectStats(const FrameStats& got, const FrameStats& want) {
  EXPECT_EQ(got.drawCalls, want.drawCalls);
  EXPECT_EQ(got.triangles, want.triangles);
  EXPECT_EQ(got.objects, want.objects);
  EXPECT_EQ(got.culled, want.culled);
}

}  // namespace

TEST(Instancing, ObjectsSharingMeshTextureAndFlagsDrawInOneCall) {
  OffscreenContext context(64, 64);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
    // The camera looks along +z from z = -40, so the walls at z = 10 are 50 units in front of it.
    AddCamera(scene, {0, 8, -40});
    c.build(scene);
    FrameLoop(scene).RunFrame(0.02f);
    ExpectStats(renderer.Stats(), c.expected);
  }
}

TEST(Instancing, TheNullRendererCountsTheSameWithoutGl) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Scene scene;
    // Without a dialect the renderer issues no GL calls and needs no context, yet it still builds
    // its batches and counts them.
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene));
    EXPECT_FALSE(renderer.Draws());
    AddCamera(scene, {0, 8, -40});
    c.build(scene);
    FrameLoop(scene).RunFrame(0.02f);
    ExpectStats(renderer.Stats(), c.expected);
  }
}

TEST(Instancing, TransparentObjectsDrawFarthestFirst) {
  Scene scene;
  auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene));
  AddCamera(scene, {0, 0, 0});
  // The depths are added in an order that is neither the expected one nor its reverse, so sorting
  // has to happen for the test to pass.
  for (float z : {5.0f, 20.0f, 10.0f})
    AddMesh(scene, BuiltinMesh::Quad, {0, 0, z}, glm::vec3(1), {1, 1, 1, 0.5f}).material.transparent = true;
  FrameLoop(scene).RunFrame(0.02f);
  const auto& frame = renderer.LastFrame();
  // The three quads must form one batch; the check also guards the index drawOrder[0] below.
  ASSERT_EQ(frame.drawOrder.size(), 1u);
  std::vector<float> order;
  // Column 3 of the model matrix holds the translation. With the camera at the origin looking
  // along +z, its z is the distance in front.
  for (const auto& i : frame.batches[static_cast<size_t>(frame.drawOrder[0])].instances) order.push_back(i.model[3].z);
  EXPECT_EQ(order, (std::vector<float>{20, 10, 5}));
}

TEST(Instancing, NoMainCameraDrawsNothingAndSaysSo) {
  LogCapture log;
  Scene scene;
  auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene));
  Bricks(scene, 3, {1, 1, 1, 1});
  // Two frames are run but one warning is expected, so the message must not repeat with every
  // frame.
  FrameLoop(scene).RunFrames(2, 0.02f);
  EXPECT_EQ(renderer.Stats().drawCalls, 0);
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "render: the scene has no active main camera; add a Camera with \"main\": true"), 1);
}
