/*
 * Replaces the global operator new with a counting one and checks that frames full of running
 * tweens leave the counter unchanged. Setup and two warm-up frames come before the baseline
 * reading, so only steady running is measured.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenRunner.h"

// Counts every allocation of this test program.
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {
struct Gauge : Component {
  float value = 0.0f;
};
}  // namespace

TEST(TweenAllocation, RunningFramesOfTweensAllocatesNothing) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  TweenRunner& tweens = TweenRunner::Of(scene);
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 100; ++i) {
    SceneObject& o = scene.CreateObject("O");
    Gauge& g = o.AddComponent<Gauge>();
    tweens.Jump(o, {0, 0, 100}, 10, 1, 5.0f).OnComplete([] {});
    tweens.MoveAxis(o, Axis::X, 3.0f, 5.0f);
    tweens.Float(&g, 0, 1, 5.0f, [&g](float v) { g.value = v; });
    objects.push_back(&o);
  }
  loop.RunFrames(2, 0.02f);

  // 102 frames of 0.02 s make 2.04 s, short of the 5 s durations, so all 100 × 3 = 300 tweens are
  // still running at the end.
  const long before = gAllocations.load();
  loop.RunFrames(100, 0.02f);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(tweens.ActiveCount(), 300);
}
