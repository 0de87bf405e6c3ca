/*
 * Pins down what happens within a frame and in which order: system phases, posted calls, component
 * starts and updates, delayed calls, sequences and deferred destruction. Probes append labels to a
 * shared event list, and the tests run frames with a fixed step and compare that list with the
 * expected order. The game clock is shared by the process, so the fixture resets it before each
 * test. The last test covers the dispatcher alone, with posts from a second thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// A system that does nothing but record its label when the loop reaches its phase.
struct PhaseProbe : SceneSystem {
  FramePhase phase;
  std::string label;
  Events* events;
  PhaseProbe(FramePhase p, std::string l, Events* e) : phase(p), label(std::move(l)), events(e) {}
  FramePhase Phase() const override { return phase; }
  void Run(float) override { events->push_back(label); }
};

// Records its first start and its updates, so a list of events shows the order among components as
// well as how often each one ran.
struct Updater : Component {
  Events* events;
  std::string label;
  Updater(Events* e, std::string l) : events(e), label(std::move(l)) {}
  void Start() override { events->push_back(label + ".start"); }
  void Update() override { events->push_back(label + ".update"); }
};

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  Scene scene;
  // Declared after the scene because it is built on a reference to it; members are constructed in
  // this order.
  FrameLoop loop{scene};
  Events events;
};

}  // namespace

TEST_F(FrameLoopTest, RunsThePhasesInOrder) {
  // The systems are added in an order that differs from the expected one, so the result can come
  // only from their phases.
  scene.AddSystem(std::make_unique<PhaseProbe>(FramePhase::Render, "render", &events));
  scene.AddSystem(std::make_unique<PhaseProbe>(FramePhase::Tweens, "tweens", &events));
  scene.AddSystem(std::make_unique<PhaseProbe>(FramePhase::Physics, "physics", &events));
  scene.AddSystem(std::make_unique<PhaseProbe>(FramePhase::Input, "input", &events));
  auto& o = scene.CreateObject("O");
  auto& u = o.AddComponent<Updater>(&events, "u");
  // Even with a delay of 0 the call waits for the next frame, where it runs after the updates.
  u.Invoke("Later", 0.0f, [&] { events.push_back("invoke"); });
  // The closure is mutable and keeps its own flag, so the step run by StartSequence is told apart
  // from the one in the frame.
  u.StartSequence("Seq", [&, first = true]() mutable {
    events.push_back(first ? "seq.first" : "seq");
    first = false;
    return 0.0f;
  });
  MainThreadDispatcher::Post([&] { events.push_back("posted"); });
  events.clear();  // the sequence's first step ran when it started

  loop.RunFrame(0.02f);
  EXPECT_EQ(events, (Events{"input", "posted", "physics", "u.start", "u.update", "invoke", "seq", "tweens", "render"}));
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
}

TEST_F(FrameLoopTest, HiddenComponentsDoNotUpdateAndStartOnce) {
  auto& o = scene.CreateObject("O");
  o.AddComponent<Updater>(&events, "u");
  // Hidden before its first frame, so the start is still owed when it is shown; the two frames
  // after that must bring just one.
  o.SetActive(false);
  loop.RunFrames(2, 0.1f);
  EXPECT_TRUE(events.empty());
  o.SetActive(true);
  loop.RunFrames(2, 0.1f);
  EXPECT_EQ(events, (Events{"u.start", "u.update", "u.update"}));
}

// With steps of 0.1 s, a call due after 0.25 s has not fired at 0.2 s and fires in the third
// frame, at 0.3 s. The object is hidden meanwhile, which does not hold the call back.
TEST_F(FrameLoopTest, DelayedCallsRunWhenDueEvenHiddenAndCanBeCancelled) {
  auto& o = scene.CreateObject("O");
  auto& u = o.AddComponent<Updater>(&events, "u");
  int fired = 0, cancelled = 0;
  u.Invoke("Fire", 0.25f, [&] { ++fired; });
  u.Invoke("Cancel", 0.25f, [&] { ++cancelled; });
  EXPECT_TRUE(u.IsInvoking("Fire"));
  o.SetActive(false);
  u.CancelInvoke("Cancel");
  EXPECT_FALSE(u.IsInvoking("Cancel"));
  loop.RunFrames(2, 0.1f);
  EXPECT_EQ(fired, 0);
  loop.RunFrame(0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(u.IsInvoking("Fire"));
}

TEST_F(FrameLoopTest, DestroyingTheObjectCancelsItsTimers) {
  auto& o = scene.CreateObject("O");
  auto& u = o.AddComponent<Updater>(&events, "u");
  int fired = 0, steps = 0;
  u.Invoke("Fire", 0.05f, [&] { ++fired; });
  u.StartSequence("Loop", [&] {
    ++steps;
    return 0.01f;
  });
  scene.Destroy(o);
  loop.RunFrames(5, 0.1f);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(steps, 1);  // only the step that ran on start
}

TEST_F(FrameLoopTest, SequencesWaitTheirStepsPauseWhileHiddenAndStopByName) {
  auto& o = scene.CreateObject("O");
  auto& u = o.AddComponent<Updater>(&events, "u");
  std::vector<float> at;
  u.StartSequence("Fx", [&] {
    at.push_back(Time::SinceStart());
    return 0.3f;
  });
  loop.RunSeconds(1.0f, 0.1f);
  ASSERT_EQ(at.size(), 4u);  // 0, 0.3, 0.6, 0.9
  EXPECT_NEAR(at[3], 0.9f, 1e-4f);

  o.SetActive(false);
  loop.RunSeconds(1.0f, 0.1f);
  EXPECT_EQ(at.size(), 4u);
  EXPECT_TRUE(u.IsSequenceRunning("Fx"));
  o.SetActive(true);
  loop.RunFrame(0.1f);
  // The next step fell due at 1.2 s, while the object was hidden. It runs in the first frame after
  // showing, and only once: the steps missed in between are not made up for.
  EXPECT_EQ(at.size(), 5u);

  u.StopSequence("Fx");
  EXPECT_FALSE(u.IsSequenceRunning("Fx"));
  loop.RunSeconds(1.0f, 0.1f);
  EXPECT_EQ(at.size(), 5u);
}

TEST_F(FrameLoopTest, ASequenceEndsWhenAStepReturnsNegative) {
  auto& o = scene.CreateObject("O");
  auto& u = o.AddComponent<Updater>(&events, "u");
  int steps = 0;
  // The step run on start and the one after it return 0.1; the third returns -1 and ends the
  // sequence, although the loop goes on for most of a second.
  u.StartSequence("Three", [&] { return ++steps < 3 ? 0.1f : -1.0f; });
  loop.RunSeconds(1.0f, 0.1f);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(u.IsSequenceRunning("Three"));
}

// Twenty hours of 1/60 s frames, about a thousand runs: the game clock and a delayed call
// scheduled at the end still keep time to the millisecond.
TEST_F(FrameLoopTest, TheClockKeepsTimeOverLongSessions) {
  constexpr int kFrames = 20 * 3600 * 60;
  // A running float total could not pass this: near 72000 a float moves in steps of 0.0078, so
  // adding 0.01667 would really add 0.015625.
  for (int i = 0; i < kFrames; ++i) Time::Advance(1.0f / 60.0f);
  // As a float, 1/60 is slightly too large, which adds up to almost 4 ms over 4,320,000 frames.
  // This check compares with that exact sum, the next one with the nominal 72000 s.
  EXPECT_NEAR(Time::SinceStart(), kFrames * static_cast<double>(1.0f / 60.0f), 1e-3);
  EXPECT_NEAR(Time::SinceStart(), 72000.0, 0.01);

  auto& u = scene.CreateObject("O").AddComponent<Updater>(&events, "u");
  int fired = 0;
  loop.RunFrame(1.0f / 60.0f);
  u.Invoke("Fire", 0.5f, [&] { ++fired; });
  // 0.5 s are 30 frames of 1/60 s, so the call must still be waiting after 29 and fire in the next
  // one.
  loop.RunFrames(29, 1.0f / 60.0f);
  EXPECT_EQ(fired, 0);
  loop.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(fired, 1);
}

TEST_F(FrameLoopTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
  struct SelfDestroyer : Component {
    int updates = 0;
    void Update() override {
      ++updates;
      GetScene().Destroy(Object());
      EXPECT_EQ(&Object().GetTransform().Object(), &Object());  // still alive here
    }
  };
  auto& o = scene.CreateObject("O");
  auto& other = scene.CreateObject("Other");
  auto& u = other.AddComponent<Updater>(&events, "other");
  // The handle becomes empty once its component is destroyed, which lets the test ask about the
  // object without touching freed memory.
  Handle<SelfDestroyer> h(&o.AddComponent<SelfDestroyer>());
  loop.RunFrame(0.1f);
  EXPECT_FALSE(h);
  loop.RunFrame(0.1f);
  // The other object, created later, still gets its update in the frame in which the first one is
  // destroyed.
  EXPECT_EQ(events, (Events{"other.start", "other.update", "other.update"}));
  (void)u;
}

TEST_F(FrameLoopTest, UpdateLastReordersTheUpdates) {
  auto& o = scene.CreateObject("O");
  auto& a = o.AddComponent<Updater>(&events, "a");
  o.AddComponent<Updater>(&events, "b");
  scene.UpdateLast(a);
  loop.RunFrame(0.1f);
  // A component starts right before its own first update, not in a separate pass over the whole
  // scene, so b is finished before a starts.
  EXPECT_EQ(events, (Events{"b.start", "b.update", "a.start", "a.update"}));
}

// Components without an Update of their own leave the frame's walk once
// started; one hidden before its first frame still starts when shown, and the
// others keep their order, UpdateLast included.
TEST_F(FrameLoopTest, ComponentsWithoutAnUpdateStillStartAndTheOthersKeepTheirOrder) {
  struct StartOnly : Component {
    Events* events;
    explicit StartOnly(Events* e) : events(e) {}
    void Start() override { events->push_back("s.start"); }
  };
  auto& o = scene.CreateObject("O");
  auto& a = o.AddComponent<Updater>(&events, "a");
  o.AddComponent<StartOnly>(&events);
  o.AddComponent<Updater>(&events, "b");
  auto& hidden = scene.CreateObject("Hidden");
  hidden.AddComponent<StartOnly>(&events);
  hidden.SetActive(false);
  loop.RunFrames(2, 0.1f);
  // Both components with an update run again in the second frame, while the one that only starts
  // shows up just once.
  EXPECT_EQ(events, (Events{"a.start", "a.update", "s.start", "b.start", "b.update", "a.update", "b.update"}));

  events.clear();
  scene.UpdateLast(a);
  hidden.SetActive(true);
  loop.RunFrame(0.1f);
  // The hidden component was added after b and keeps that place, so it starts between b and a,
  // which was moved to the end.
  EXPECT_EQ(events, (Events{"b.update", "s.start", "a.update"}));
}

// Hidden components wait outside the frame's walk; one shown by a component
// updating before it still updates in that frame, one shown by a later one
// from the next frame on, as if it had never left.
TEST_F(FrameLoopTest, AComponentShownDuringTheWalkUpdatesWhenItsTurnComes) {
  struct Shower : Component {
    SceneObject* target = nullptr;
    bool show = false;
    void Update() override {
      if (show) target->SetActive(true);
    }
  };
  // Creation order fixes the walk: Early, Later, Before, Late. Early can thus show an object whose
  // turn is still to come, and Late one whose turn is already over.
  auto& early = scene.CreateObject("Early").AddComponent<Shower>();
  auto& later = scene.CreateObject("Later");
  later.AddComponent<Updater>(&events, "later");
  later.SetActive(false);
  auto& before = scene.CreateObject("Before");
  before.AddComponent<Updater>(&events, "before");
  before.SetActive(false);
  auto& late = scene.CreateObject("Late").AddComponent<Shower>();
  // These frames run with the targets hidden, so that they are out of the walk by the time they
  // are shown.
  loop.RunFrames(2, 0.1f);
  EXPECT_TRUE(events.empty());

  early.target = &later;
  early.show = true;
  late.target = &before;
  late.show = true;
  loop.RunFrame(0.1f);
  EXPECT_EQ(events, (Events{"later.start", "later.update"}));
  events.clear();
  loop.RunFrame(0.1f);
  // Before was shown at the end of the previous frame and starts only now. It keeps its place
  // behind Later even though it was shown after it.
  EXPECT_EQ(events, (Events{"later.update", "before.start", "before.update"}));
}

TEST(MainThreadDispatcher, RunsPostsFromOtherThreadsInOrder) {
  std::vector<int> seen;
  std::thread worker([&] {
    // Only the posting happens on the worker. The vector has no lock, which works because it is
    // filled later by RunPending on the test's own thread. The index is captured by value, since
    // the loop variable is gone by then.
    for (int i = 0; i < 100; ++i) MainThreadDispatcher::Post([&seen, i] { seen.push_back(i); });
  });
  worker.join();
  // The worker has finished posting by now, so an empty vector shows that Post only queues the
  // calls.
  EXPECT_TRUE(seen.empty());
  MainThreadDispatcher::RunPending();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}
