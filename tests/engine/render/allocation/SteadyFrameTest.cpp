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

// Counts every allocation through operator new in this test program while
// `counting` is on; the frame loop must not make any once it has warmed up.
// AddressSanitizer brings an operator new of its own, so that build only runs
// the frames (still checked for memory errors) without counting.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;

namespace {
void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace engine;
using namespace render_test;

namespace {

// Counts the text of a label up every frame, as the brick counter does.
struct Counter : Component {
  WorldText* label = nullptr;
  int value = 0;
  char text[16] = {};
  void Update() override {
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
  allocations = 0;
  counting = true;
  loop.RunFrames(120, 1.0f / 60.0f);
  counting = false;
  if (!kCountsAllocations) GTEST_SKIP() << "built with AddressSanitizer, which owns operator new";
  EXPECT_EQ(allocations.load(), 0);
}
