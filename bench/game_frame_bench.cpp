// A run's worst moment through the whole game: the real main scene booted
// headless, a run started as the play button starts it, 150 bricks stacked on
// the car, 26 gates laid out and the car at 70 units/s. Each frame (input,
// physics, updates, tweens, render submission) is timed once with the null
// renderer and once with the GL renderer drawing offscreen (the GPU's share is
// waited for outside the measurement), and heap allocations are counted over
// the measured frames, when the pool is warm. Each renderer runs twice: the
// pointer up, and the pointer held and moving, steering the car from side to
// side across both gates of every pair (the UI walks its canvases every frame
// the pointer is held).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/Stats.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/canvas/UIBase.h"
#include "game/host/GameSession.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "tests/support/counting/CountingAllocator.h"

using bench_support::Percentile;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;
constexpr float kSpeed = 70.0f;
constexpr int kBricksAdded = 160;  // past the 150 the stack shows
constexpr int kShownWanted = 150;
constexpr int kGatesWanted = 26;
constexpr int kLayoutTries = 50;
constexpr float kBootLimit = 10.0f;  // seconds of game time for the boot screen to hand over
// Room kept before the finish so a measured frame never crosses into it.
constexpr float kFinishMargin = 20.0f;
// Steering: the pointer swings this many pixels either side of the screen's
// centre once every kSteerPeriod seconds, which sweeps the car about ±6.5
// units, through the gates on both sides of the road.
constexpr float kSteerSwing = 260.0f;
constexpr float kSteerPeriod = 2.0f;

int ShownBricks(const Player& car) {
  int n = 0;
  for (const auto& column : car.bricks) n += static_cast<int>(column.size());
  return n;
}

int ArmedGates(const SceneManger& manager) {
  int n = 0;
  for (const ItemScript* gate : manager.itemScripts) n += gate->Armed() ? 1 : 0;
  return n;
}

GameSessionOptions BenchOptions() {
  GameSessionOptions options;
  options.seed = 12345;
  options.silentAudio = true;
  return options;
}

// The game as the binary runs it, with the chosen renderer as a scene system.
// The GL context, when there is one, must outlive the game: the scene owns the renderer.
struct Game {
  explicit Game(engine::OffscreenContext* context) : session(BenchOptions()) {
    renderer = context ? &session.AttachRenderer(context->Dialect()) : &session.AttachRenderer();
    if (!session.Boot()) throw std::runtime_error("Scenes/Main did not load");
  }

  GameSession session;
  engine::FrameLoop& loop = session.Loop();
  engine::Renderer* renderer = nullptr;
};

// Boots the game to the main screen and presses play; the run is laid out
// again until it has all 26 gates (the generator lays 12 or 13 pairs).
int StartRun(Game& game) {
  game.loop.RunFrame(kFrame);  // the entry's start-up
  UIBase* menu = nullptr;
  while (!menu && engine::Time::SinceStart() < kBootLimit) {
    game.loop.RunFrame(kFrame);
    auto& screens = GlobalCanvas::Instance()->Screens;
    auto it = screens.find("MainUI");
    if (it != screens.end() && it->second->Object().ActiveInHierarchy()) menu = it->second;
  }
  if (!menu) throw std::runtime_error("the main screen did not open");
  menu->Close();  // what the play button does: the screen goes and the run starts

  SceneManger* manager = SceneManger::Instance();
  for (int i = 0; i < kLayoutTries && manager->itemScripts.size() != kGatesWanted; ++i) {
    manager->RenItem();
    manager->Show();
  }
  if (manager->itemScripts.size() != kGatesWanted) throw std::runtime_error("no layout with 26 gates");
  manager->Player->Speed = kSpeed;
  manager->Player->MaxSpeed = kSpeed;
  manager->Player->AddBrick(kBricksAdded);
  return static_cast<int>(manager->itemScripts.size());
}

// Keeps the workload as it should be between measured frames: 150 bricks
// shown and the car driving; near the finish the run starts over with fresh gates.
struct Upkeep {
  int topUps = 0;
  int restarts = 0;

  void operator()(Game& game) {
    SceneManger* manager = SceneManger::Instance();
    Player& car = *manager->Player;
    if (car.GetTransform().Position().z + kSpeed * kFrame > manager->pointEnd.z - kFinishMargin) {
      car.DeleteAll();
      for (int i = 0; i < kLayoutTries; ++i) {
        manager->RenItem();
        manager->Show();
        if (manager->itemScripts.size() == kGatesWanted) break;
      }
      car.Speed = kSpeed;
      car.MaxSpeed = kSpeed;
      ++restarts;
    }
    car.IsPlay = true;  // a gate that took the count to 0 stalled the run
    if (ShownBricks(car) < kShownWanted) {
      car.AddBrick(kBricksAdded);
      ++topUps;
      // The physics hangs the new bricks in the next step; that frame is the
      // bench's refill, not the game's, so it runs unmeasured too.
      game.loop.RunFrame(kFrame);
    }
  }
};

// Holds the pointer down from the first call and moves it every frame after.
struct Steering {
  bool on = false;
  int frame = 0;

  void operator()() {
    if (!on) return;
    const glm::vec2 centre = glm::vec2(engine::Screen::Size()) * 0.5f;
    const float t = static_cast<float>(frame) * kFrame;
    const glm::vec2 at{centre.x + kSteerSwing * std::sin(6.2831853f * t / kSteerPeriod), centre.y};
    engine::Pointer::Queue({frame == 0 ? engine::PointerEvent::Kind::Down : engine::PointerEvent::Kind::Move, at});
    ++frame;
  }
};

struct Sample {
  std::vector<double> milliseconds;
  long long allocations = 0;
  int allocatingFrames = 0;
  // Frames in which the car took a gate, and what those frames allocated.
  int gateFrames = 0;
  long long gateFrameAllocations = 0;
  int shownMin = 1 << 30, shownMax = 0;
  int gatesLaidOut = 0;
  int gatesMin = 1 << 30, gatesMax = 0;
  int armedMin = 1 << 30;
  int gatesTaken = 0;
  int topUps = 0, restarts = 0;
  float zFrom = 0, zTo = 0;
  float xMin = 1e9f, xMax = -1e9f;  // the car's model, sideways
  engine::FrameStats stats;
  std::string driver;  // the GL renderer's own name: a software one makes the GL figures the CPU's raster time
};

Sample& Results(bool gpu, bool steering) {
  static Sample results[2][2];
  return results[gpu ? 1 : 0][steering ? 1 : 0];
}

void RunFrames(benchmark::State& state, bool gpu, bool steer) {
  std::unique_ptr<engine::OffscreenContext> context;
  if (gpu) context = std::make_unique<engine::OffscreenContext>(540, 960);
  Sample& sample = Results(gpu, steer);
  sample = Sample{};
  if (context) sample.driver = context->RendererName();
  {
    Game game(context.get());
    sample.gatesLaidOut = StartRun(game);
    SceneManger* manager = SceneManger::Instance();
    Player& car = *manager->Player;
    const engine::Transform& model = *car.GetTransform().Find("Car")->Child(0);
    Upkeep upkeep;
    Steering steering{steer};
    for (int i = 0; i < kWarmUpFrames; ++i) {
      upkeep(game);
      steering();
      game.loop.RunFrame(kFrame);
      if (context) context->Finish();
    }
    sample.zFrom = car.GetTransform().Position().z;
    upkeep = Upkeep{};
    for (auto _ : state) {
      upkeep(game);
      steering();
      const int gatesBefore = static_cast<int>(manager->itemScripts.size());
      sample.shownMin = std::min(sample.shownMin, ShownBricks(car));
      sample.shownMax = std::max(sample.shownMax, ShownBricks(car));
      sample.gatesMin = std::min(sample.gatesMin, gatesBefore);
      sample.gatesMax = std::max(sample.gatesMax, gatesBefore);
      sample.armedMin = std::min(sample.armedMin, ArmedGates(*manager));
      sample.xMin = std::min(sample.xMin, model.Position().x);
      sample.xMax = std::max(sample.xMax, model.Position().x);

      const long long allocationsBefore = testing_support::AllocationCount();
      const auto start = Clock::now();
      game.loop.RunFrame(kFrame);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const long long allocated = testing_support::AllocationCount() - allocationsBefore;

      if (context) context->Finish();  // the GPU's share stays out of the measurement
      state.SetIterationTime(seconds);
      sample.milliseconds.push_back(seconds * 1000.0);
      sample.allocations += allocated;
      sample.allocatingFrames += allocated ? 1 : 0;
      const int taken = std::max(0, gatesBefore - static_cast<int>(manager->itemScripts.size()));
      sample.gatesTaken += taken;
      if (taken) {
        ++sample.gateFrames;
        sample.gateFrameAllocations += allocated;
      }
    }
    sample.zTo = car.GetTransform().Position().z;
    sample.topUps = upkeep.topUps;
    sample.restarts = upkeep.restarts;
    sample.stats = game.renderer->Stats();
  }
  const double frames = static_cast<double>(sample.milliseconds.size());
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(sample.allocations) / frames : 0;
  state.counters["bricks_shown"] = sample.shownMin;
  state.counters["gates_in_play"] = sample.gatesMin;
  state.counters["draw_calls"] = sample.stats.drawCalls;
}

void BM_GameFrameNullRenderer(benchmark::State& state) { RunFrames(state, false, false); }
void BM_GameFrameNullRendererSteering(benchmark::State& state) { RunFrames(state, false, true); }
void BM_GameFrameOffscreenGl(benchmark::State& state) { RunFrames(state, true, false); }
void BM_GameFrameOffscreenGlSteering(benchmark::State& state) { RunFrames(state, true, true); }
BENCHMARK(BM_GameFrameNullRenderer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
BENCHMARK(BM_GameFrameNullRendererSteering)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);
BENCHMARK(BM_GameFrameOffscreenGl)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);
BENCHMARK(BM_GameFrameOffscreenGlSteering)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

// Frame-time targets for the null renderer (ms).
constexpr double kMedianTarget = 0.08;
constexpr double kP95Target = 0.10;
constexpr int kDrawCallTarget = 30;

void PrintSummary() {
  const Sample* runs[4] = {&Results(false, false), &Results(false, true), &Results(true, false), &Results(true, true)};
  if (std::all_of(std::begin(runs), std::end(runs), [](const Sample* s) { return s->milliseconds.empty(); })) return;
  std::printf("\ngame frame, %d measured frames of 1/60 s per case (after %d warm-up):\n", kMeasuredFrames,
              kWarmUpFrames);
  std::printf("%-30s %12s %12s %12s %12s\n", "", "null", "null steer", "GL", "GL steer");
  auto row = [&](const char* name, auto value) {
    std::printf("%-30s", name);
    for (const Sample* s : runs) std::printf(" %12s", s->milliseconds.empty() ? "-" : value(*s).c_str());
    std::printf("\n");
  };
  auto number = [](const char* format, auto v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return std::string(text);
  };
  auto range = [](const char* format, auto from, auto to) {
    char text[32];
    std::snprintf(text, sizeof text, format, from, to);
    return std::string(text);
  };
  auto perFrame = [](const Sample& s) {
    return s.milliseconds.empty() ? 0.0
                                  : static_cast<double>(s.allocations) / static_cast<double>(s.milliseconds.size());
  };
  row("median frame (ms)", [&](const Sample& s) { return number("%.3f", Percentile(s.milliseconds, 0.5)); });
  row("p95 frame (ms)", [&](const Sample& s) { return number("%.3f", Percentile(s.milliseconds, 0.95)); });
  row("allocations per frame", [&](const Sample& s) { return number("%.3f", perFrame(s)); });
  row("frames that allocated", [&](const Sample& s) { return number("%d", s.allocatingFrames); });
  row("frames taking a gate", [&](const Sample& s) { return number("%d", s.gateFrames); });
  row("allocations in those", [&](const Sample& s) { return number("%lld", s.gateFrameAllocations); });
  row("allocations in the others",
      [&](const Sample& s) { return number("%lld", s.allocations - s.gateFrameAllocations); });
  row("bricks shown", [&](const Sample& s) { return range("%d..%d", s.shownMin, s.shownMax); });
  row("gates laid out", [&](const Sample& s) { return number("%d", s.gatesLaidOut); });
  row("gates in play", [&](const Sample& s) { return range("%d..%d", s.gatesMin, s.gatesMax); });
  row("fewest gates armed", [&](const Sample& s) { return number("%d", s.armedMin); });
  row("gates taken", [&](const Sample& s) { return number("%d", s.gatesTaken); });
  row("stack top-ups", [&](const Sample& s) { return number("%d", s.topUps); });
  row("runs started over", [&](const Sample& s) { return number("%d", s.restarts); });
  row("car z over the measurement", [&](const Sample& s) { return range("%.0f..%.0f", s.zFrom, s.zTo); });
  row("car x over the measurement", [&](const Sample& s) { return range("%.1f..%.1f", s.xMin, s.xMax); });
  row("draw calls (last frame)", [&](const Sample& s) { return number("%d", s.stats.drawCalls); });
  if (!runs[2]->driver.empty()) std::printf("offscreen GL driver: %s\n", runs[2]->driver.c_str());
  for (int steer = 0; steer < 2; ++steer) {
    const Sample& s = *runs[steer];
    if (s.milliseconds.empty()) continue;
    const double median = Percentile(s.milliseconds, 0.5);
    const double p95 = Percentile(s.milliseconds, 0.95);
    std::printf("target, null renderer%s: median %.3f ms %s (<= %.2f), p95 %.3f ms %s (<= %.2f)\n",
                steer ? ", steering" : "", median, median <= kMedianTarget ? "met" : "MISSED", kMedianTarget, p95,
                p95 <= kP95Target ? "met" : "MISSED", kP95Target);
  }
  int drawCalls = 0;
  for (const Sample* s : runs) drawCalls = std::max(drawCalls, s->stats.drawCalls);
  std::printf("target: draw calls in the last frame of every case %d %s (<= %d)\n", drawCalls,
              drawCalls <= kDrawCallTarget ? "met" : "MISSED", kDrawCallTarget);
  long long allocations = 0;
  for (const Sample* s : runs) allocations += s->allocations;
  std::printf("target: allocations in every measured frame of all four cases %lld %s (0)\n", allocations,
              allocations == 0 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  // Bullet's own allocations go through here too; set before any Bullet object exists.
  btAlignedAllocSetCustom(testing_support::CountedMalloc, std::free);
  if (!bench_support::RunBenchmarks(argc, argv)) return 1;
  PrintSummary();
  return 0;
}
