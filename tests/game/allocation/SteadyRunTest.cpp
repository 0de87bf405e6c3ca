#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <string>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/LocalAdScreens.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/host/Autoplay.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/counting/CountingAllocator.h"
#include "tests/support/game/GameWorld.h"

using testing_support::AllocationCount;
using testing_support::GameWorld;
using testing_support::kCountsAllocations;

namespace {

// The parts of a run a frame can belong to, as the game stands when it starts.
enum Phase { kSteering, kBridge, kJump, kAd, kEnd, kOther, kPhases };
const char* const kPhaseNames[kPhases] = {"steering", "bridge", "jump", "ad overlay", "end", "other"};

Phase PhaseNow() {
  if (LocalAdScreens* screens = LocalAdScreens::Current();
      screens && screens->Overlay && screens->Overlay->ActiveInHierarchy())
    return kAd;
  const Player& car = *SceneManger::Instance()->Player;
  if (car.IsPlay && engine::Pointer::Held()) return kSteering;
  if (car.IsJump) return kJump;
  if (car.Isend) return kBridge;
  // The run's end hides the counter over the car until the next run shows it.
  if (car.BrickText && !car.BrickText->Object().ActiveInHierarchy()) return kEnd;
  return kOther;
}

bool EndScreenShown() {
  const auto& screens = GlobalCanvas::Instance()->Screens;
  const auto it = screens.find("EndUI");
  return it != screens.end() && it->second->Object().ActiveInHierarchy();
}

struct Tally {
  int steadyFrames = 0;
  long long steadyAllocations = 0;
  int allocatingSteadyFrames = 0;
  int eventFrames = 0;
  long long eventAllocations = 0;
};

}  // namespace

// After two runs have made everything once, a whole run cycle allocates in no
// steady frame, with the null renderer building every frame: steering through
// the gates, the bridge being laid, the jump, an ad shown over the main screen,
// the end. Frames that take an event are told apart and only reported: a tap
// that lands on a button (the store written, a run laid out), an ad SDK event
// raised or delivered (the stand-in network's notes, the waterfalls'
// listeners), the end screen opening or closing, the bot's own line for the run.
TEST(SteadyRun, NoSteadyFrameOfARunAllocates) {
  if (!kCountsAllocations) GTEST_SKIP() << "built with AddressSanitizer, which owns operator new";
  btAlignedAllocSetCustom(testing_support::CountedMalloc, std::free);
  GameWorld world;
  world.session.AttachRenderer();
  world.Boot();
  Autoplay& bot = world.scene.CreateObject("Bot").AddComponent<Autoplay>();
  bot.runsWanted = 3;
  constexpr float kLimit = 200.0f;  // game seconds; three runs take about two minutes
  while (bot.report.Lines().size() < 2 && engine::Time::SinceStart() < kLimit) world.Frame();
  ASSERT_EQ(bot.report.Lines().size(), 2u);

  Tally tally[kPhases];
  while (bot.report.Lines().size() < 3 && engine::Time::SinceStart() < kLimit) {
    const Phase phase = PhaseNow();
    const bool delivers = engine::MainThreadDispatcher::PendingCount() > 0;
    const size_t lines = bot.report.Lines().size();
    const bool endShown = EndScreenShown();
    const long long before = AllocationCount();
    world.Frame();
    const long long allocated = AllocationCount() - before;
    // The run's end is an event too: the frame that opens the end screen stores the level.
    const bool event = delivers || engine::MainThreadDispatcher::PendingCount() > 0 || engine::Pointer::Released() ||
                       bot.report.Lines().size() != lines || EndScreenShown() != endShown;
    Tally& t = tally[phase];
    if (event) {
      ++t.eventFrames;
      t.eventAllocations += allocated;
    } else {
      ++t.steadyFrames;
      t.steadyAllocations += allocated;
      t.allocatingSteadyFrames += allocated ? 1 : 0;
    }
  }
  ASSERT_EQ(bot.report.Lines().size(), 3u);
  for (int p = 0; p < kPhases; ++p) {
    const Tally& t = tally[p];
    SCOPED_TRACE(kPhaseNames[p]);
    std::printf("%-10s %5d steady frames, %lld allocations; %3d frames with an event, %lld allocations\n",
                kPhaseNames[p], t.steadyFrames, t.steadyAllocations, t.eventFrames, t.eventAllocations);
    if (p != kOther) {
      EXPECT_GT(t.steadyFrames, 0) << "the run never went through this phase";
    }
    EXPECT_EQ(t.steadyAllocations, 0) << t.allocatingSteadyFrames << " of " << t.steadyFrames << " frames allocated";
  }
}
