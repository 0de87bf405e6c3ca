/*
 * Builds a scene with meshes, a transparent plane, changing text, two looping particle effects and
 * a looping animation, then checks that steady frames allocate nothing. The first 120 frames let
 * buffers grow, and the allocation counter is compared across the next 120. All objects must exist
 * before the warm-up, or their first-use allocations would fall into the measured span.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SceneBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "tests/support/counting/CountingAllocator.h"

using namespace engine;
using testing_support::AllocationCount;
using testing_support::kCountsAllocations;
using namespace render_test;

namespace {

// Counts the text of a label up every frame, as the brick counter does.
struct Counter : Component {
  // Update dereferences this, so the test must set it before the first frame runs.
  WorldText* label = nullptr;
  int value = 0;
  char text[16] = {};
  void Update() override {
    // With one update a frame the warm-up shows 1 to 120 and the measured frames 121 to 199, then
    // 0 to 40, so the longest text, three digits, has already been drawn.
    std::snprintf(text, sizeof text, "%d", ++value % 200);
    label->SetText(text);
  }
};

}  // namespace

TEST(SteadyFrame, BuildingAndDrawingAFrameAllocatesNothing) {
  OffscreenContext context(270, 480);
  Scene scene;
  scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
  AddCamera(scene, {0, 8, -14}, {20, 0, 0});
  AddSun(scene, {50, -30, 0});
  // Rows of three boxes: i = 149 lands at x = 2 and y = 0.4 * 49 = 19.6.
  for (int i = 0; i < 150; ++i)
    AddMesh(scene, BuiltinMesh::Box, {static_cast<float>(i % 3), 0.4f * static_cast<float>(i / 3), 0}, {1, 0.4f, 0.6f},
            {1, 0.5f, 0, 1});
  AddMesh(scene, BuiltinMesh::Plane, {0, -1, 100}, {40, 1, 300}, {0.2f, 0.5f, 1, 0.8f}).material.transparent = true;
  AddText(scene, "+10", {-4, 3, 30}, 2, {1, 1, 1, 1});
  auto& counter = scene.CreateObject("Counter").AddComponent<Counter>();
  counter.label = &AddText(scene, "0", {0, 5, 0}, 1.5f, {1, 1, 1, 1});

  ParticleSettings sparkle;
  sparkle.rate = 60;
  sparkle.loop = true;
  sparkle.lifetime = {0.3f, 0.8f};
  sparkle.shape = ParticleShape::Spark;
  ParticleSettings confetti;
  confetti.burst = 80;
  confetti.loop = true;
  confetti.duration = 0.5f;
  confetti.gravity = 9;
  for (const auto& s : {sparkle, confetti}) {
    auto& fx = scene.CreateObject("Fx").AddComponent<ParticleEffect>();
    fx.Configure(s);
    fx.Play();
  }

  auto clip = AnimationClip::FromJson(
      nlohmann::json::parse(R"({"loop": true, "length": 1, "tracks": [{"rotation": [[0, 0, 0, 0], [1, 0, 360, 0]]}]})"),
      "spin");
  auto& player = scene.CreateObject("Spinner").AddComponent<AnimationPlayer>();
  player.SetClip(clip);
  player.Play();

  FrameLoop loop(scene);
  loop.RunFrames(120, 1.0f / 60.0f);  // reach the largest particle counts and grow every buffer once
  const long long before = AllocationCount();
  loop.RunFrames(120, 1.0f / 60.0f);
  // The count is taken before any gtest macro runs, because a macro may allocate too.
  const long long allocated = AllocationCount() - before;
  if (!kCountsAllocations) GTEST_SKIP() << "built with AddressSanitizer, which owns operator new";
  EXPECT_EQ(allocated, 0);
}
