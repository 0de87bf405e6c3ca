// Renders a scene the size of one run (a 1600-unit track, 26 labelled gate
// boards, a car carrying 150 bricks, 10 tiles, water, a few particle effects)
// offscreen and reports the draw calls per frame and the CPU time the
// renderer takes to build and submit a frame (GPU work excluded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/Stats.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldText.h"

using bench_support::Median;

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

SceneObject& Object(Scene& scene, glm::vec3 position, glm::vec3 scale = glm::vec3(1), Transform* parent = nullptr) {
  auto& o = scene.CreateObject("Object", parent);
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().SetLocalScale(scale);
  return o;
}

void Mesh(SceneObject& o, BuiltinMesh mesh, glm::vec4 color, bool transparent = false, bool lit = true) {
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.material.color = color;
  r.material.transparent = transparent;
  r.material.lit = lit;
}

void Label(Scene& scene, const char* text, glm::vec3 position, float size, Transform* parent = nullptr) {
  auto& t = Object(scene, position, glm::vec3(1), parent).AddComponent<WorldText>();
  t.SetText(text);
  t.size = size;
  t.style.outline = 0.05f;
}

// Looping keeps the effect active through all the warm-up and measured frames. Lifetimes spread
// from half to the full value, so 0.8 gives 0.4 to 0.8.
void Effect(Scene& scene, glm::vec3 at, ParticleShape shape, int burst, float rate, float lifetime) {
  ParticleSettings s;
  s.burst = burst;
  s.rate = rate;
  s.loop = true;
  s.duration = lifetime;
  s.lifetime = {lifetime * 0.5f, lifetime};
  s.speed = {2, 8};
  s.gravity = 6;
  s.shape = shape;
  auto& fx = Object(scene, at).AddComponent<ParticleEffect>();
  fx.Configure(s);
  fx.Play();
}

// The run's scene; the camera sits behind the car at the start of the track.
void BuildRun(Scene& scene) {
  auto& eye = Object(scene, {0, 10, -16});
  eye.GetTransform().SetLocalEulerAngles({22, 0, 0});
  auto& camera = eye.AddComponent<Camera>();
  camera.farClip = 500;  // as the sample scene; fog ends before it
  camera.fog.enabled = true;
  camera.SetAsMain();
  Object(scene, {0, 0, 0}).AddComponent<Light>().GetTransform().SetLocalEulerAngles({50, -30, 0});
  Mesh(Object(scene, {0, -0.6f, 800}, {400, 1, 2000}), BuiltinMesh::Plane, {0.4f, 0.75f, 0.4f, 1});

  // Centres run from z = 10 to 1590, so the 20-long pieces cover 0 to 1600 without gaps. The
  // kerbs' inner edges meet the track's at x = ±10.
  for (int i = 0; i < 80; ++i) {  // the track in 20-unit pieces, with kerbs
    const float z = 10.0f + 20.0f * static_cast<float>(i);
    Mesh(Object(scene, {0, -0.25f, z}, {20, 0.5f, 20}), BuiltinMesh::Box, {0.9f, 0.9f, 0.88f, 1});
    Mesh(Object(scene, {-10.4f, -0.1f, z}, {0.8f, 0.8f, 20}), BuiltinMesh::Box, {1, 0.4f, 0.35f, 1});
    Mesh(Object(scene, {10.4f, -0.1f, z}, {0.8f, 0.8f, 20}), BuiltinMesh::Box, {1, 0.4f, 0.35f, 1});
  }
  const char* operations[] = {"+10", "×2", "-5", "÷2", "+25", "×3"};
  // Even i stands at negative x and odd i at positive x, while i / 2 gives both the same distance:
  // 0 and 1 at z = 60, 24 and 25 at 60 + 110 * 12 = 1380.
  for (int i = 0; i < 26; ++i) {  // 13 pairs of gates
    const float x = i % 2 ? 4.8f : -4.8f;
    // The gate object keeps scale 1 and has no mesh of its own, so the board's 8.6 by 4 scale does
    // not stretch the posts and label.
    auto& gate = Object(scene, {x, 0, 60.0f + 110.0f * static_cast<float>(i / 2)});
    Transform* g = &gate.GetTransform();
    Mesh(Object(scene, {0, 3, 0}, {8.6f, 4, 1}, g), BuiltinMesh::Quad,
         i % 2 ? glm::vec4(1, 0.2f, 0.3f, 0.75f) : glm::vec4(0.2f, 0.5f, 1, 0.75f), true, false);
    Mesh(Object(scene, {-4.4f, 2.5f, 0}, {0.5f, 5, 0.5f}, g), BuiltinMesh::Box, {0.2f, 0.3f, 0.8f, 1});
    Mesh(Object(scene, {4.4f, 2.5f, 0}, {0.5f, 5, 0.5f}, g), BuiltinMesh::Box, {0.2f, 0.3f, 0.8f, 1});
    // Set 0.05 towards the camera so text and board do not share a plane. The pairs cycle through
    // +10/×2, -5/÷2 and +25/×3.
    Label(scene, operations[i % 6], {0, 3, -0.05f}, 2.6f, g);
  }

  auto& car = Object(scene, {0, 0.7f, 0});
  Transform* c = &car.GetTransform();
  Mesh(car, BuiltinMesh::Box, {1, 0.55f, 0.1f, 1});
  Mesh(Object(scene, {0, 0.75f, -0.4f}, {2.2f, 0.9f, 1.8f}, c), BuiltinMesh::Box, {1, 0.7f, 0.35f, 1});
  for (int w = 0; w < 4; ++w) {
    // w % 2 picks the side and w < 2 the axle at z = 1. The turn of 90 degrees about z lays the
    // 0.4-scaled y axis across the car.
    auto& wheel = Object(scene, {w % 2 ? 1.25f : -1.25f, -0.2f, w < 2 ? 1.0f : -1.0f}, {0.9f, 0.4f, 0.9f}, c);
    wheel.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Mesh(wheel, BuiltinMesh::Cylinder, {0.2f, 0.2f, 0.2f, 1});
  }
  // b % 3 picks the column and b / 3 the row: brick 149 is in row 49 at y = 1.45 + 19.6 = 21.05,
  // just below the label at 22.
  for (int b = 0; b < 150; ++b)  // 3 columns of 50
    Mesh(Object(scene, {-0.6f + 0.6f * static_cast<float>(b % 3), 1.45f + 0.4f * static_cast<float>(b / 3), 1.1f},
                {0.55f, 0.4f, 0.6f}, c),
         BuiltinMesh::Box, {0.8f, 0.35f, 0.25f, 1});
  Label(scene, "150", {0, 22, 0}, 1.6f, c);

  const float finish = 1600;
  Mesh(Object(scene, {0, -1, finish + 1400}, {400, 1, 2800}), BuiltinMesh::Plane, {0.1f, 0.55f, 0.9f, 0.9f}, true);
  // Tiles sit 116 apart, from z = 1716 to 2760. Red reaches 1 at n = 10, so more tiles would push
  // the colour out of range.
  for (int n = 1; n <= 10; ++n) {
    const float z = finish + 232.0f * static_cast<float>(n) * 0.5f;
    Mesh(Object(scene, {0, -0.5f, z}, {20, 1, 20}), BuiltinMesh::Box, {0.1f * n, 1 - 0.08f * n, 0.5f, 1});
    char text[8];
    std::snprintf(text, sizeof text, "×%d", n);
    Label(scene, text, {0, 0.2f, z}, 4);
  }

  Effect(scene, {0, 0.3f, 6}, ParticleShape::Spark, 0, 40, 0.8f);
  Effect(scene, {0, 0, 40}, ParticleShape::Square, 120, 0, 2.5f);
  Effect(scene, {-12, -1, 64}, ParticleShape::Soft, 60, 0, 1.0f);
  Effect(scene, {0, 0.5f, finish + 116}, ParticleShape::Spark, 20, 10, 1.0f);
}

struct Sample {
  FrameStats stats;
  std::vector<double> milliseconds;
};

// One slot for each variant, kept in a function static so the numbers outlive RunFrames and main
// can print them afterwards.
Sample& Results(bool gpu) {
  static Sample results[2];
  return results[gpu ? 1 : 0];
}

// With gpu set the renderer draws into an offscreen context; otherwise it is built from the scene
// alone and context stays null. The context is declared before the renderer, so it is destroyed
// after it.
void RunFrames(benchmark::State& state, bool gpu) {
  std::unique_ptr<OffscreenContext> context;
  if (gpu) context = std::make_unique<OffscreenContext>(540, 960);
  Scene scene;
  BuildRun(scene);
  auto renderer = gpu ? std::make_unique<Renderer>(scene, context->Dialect()) : std::make_unique<Renderer>(scene);
  FrameLoop loop(scene);  // simulates the particles; the renderer is timed on its own
  // Sixty untimed frames, one simulated second, let the particles build up and first-use costs
  // pass before the measurement.
  for (int i = 0; i < 60; ++i) {
    loop.RunFrame(kDt);
    renderer->Run(kDt);
  }
  // Drains the warm-up's GPU work so the first timed frame does not compete with it.
  if (context) context->Finish();
  Sample& sample = Results(gpu);
  // The function can run again for repetitions; clearing keeps only the latest run's frames.
  sample.milliseconds.clear();
  for (auto _ : state) {
    loop.RunFrame(kDt);
    // The clock starts after the simulation step and is read again before Finish, so only Run is
    // counted.
    const auto start = std::chrono::steady_clock::now();
    renderer->Run(kDt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (context) context->Finish();  // the GPU's share stays out of the measurement
    state.SetIterationTime(seconds);
    sample.milliseconds.push_back(seconds * 1000.0);
  }
  sample.stats = renderer->Stats();
  state.counters["draw_calls"] = sample.stats.drawCalls;
  state.counters["objects"] = sample.stats.objects;
  state.counters["triangles"] = sample.stats.triangles;
  state.counters["culled"] = sample.stats.culled;
}

void BM_BuildAndSubmitFrame(benchmark::State& state) { RunFrames(state, true); }
void BM_BuildFrameNullRenderer(benchmark::State& state) { RunFrames(state, false); }
// Manual time reports what SetIterationTime was given, not the whole loop body. 600 iterations
// cover 10 simulated seconds.
BENCHMARK(BM_BuildAndSubmitFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_BuildFrameNullRenderer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_support::RunBenchmarks(argc, argv)) return 1;
  const Sample& gpu = Results(true);
  const Sample& null = Results(false);
  // A command-line filter can leave out the GPU benchmark; its samples are then empty and no
  // summary is printed.
  if (!gpu.milliseconds.empty())
    std::printf(
        "render_bench: run-sized scene, %d objects drawn (%d outside the view left out), %d triangles: "
        "%d draw calls per frame (target <= 30); "
        "median CPU time to build and submit a frame %.3f ms over %zu frames (target <= 1 ms); "
        "building alone (null renderer) %.3f ms\n",
        gpu.stats.objects, gpu.stats.culled, gpu.stats.triangles, gpu.stats.drawCalls, Median(gpu.milliseconds),
        gpu.milliseconds.size(), Median(null.milliseconds));
  return 0;
}
