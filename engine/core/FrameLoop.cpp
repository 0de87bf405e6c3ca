/*
 * Drives a scene frame by frame, moving the clock before any stage so that the whole frame works
 * with the new time.
 */
#include "engine/core/FrameLoop.h"

#include <cmath>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

void FrameLoop::RunFrame(float dt) {
  Time::Advance(dt);
  scene_.SetNow(Time::SinceStart());
  scene_.RunSystems(FramePhase::Input, dt);
  MainThreadDispatcher::RunPending();
  scene_.RunSystems(FramePhase::Physics, dt);
  scene_.StartAndUpdateComponents();
  scene_.RunDueInvokes(Time::SinceStart());
  scene_.RunDueSequences(Time::SinceStart());
  scene_.RunSystems(FramePhase::Tweens, dt);
  scene_.FlushDestroyed();
  scene_.RunSystems(FramePhase::Render, dt);
}

void FrameLoop::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) RunFrame(dt);
}

void FrameLoop::RunSeconds(float seconds, float dt) { RunFrames(FramesFor(seconds, dt), dt); }

// Rounds up, less a small tolerance so that float error adds no extra frame: with dt 0.25, 1 s
// gives ceil(3.9999) = 4 and 1.1 s gives 5.
int FrameLoop::FramesFor(float seconds, float dt) { return static_cast<int>(std::ceil(seconds / dt - 1e-4f)); }

}  // namespace engine
