/*
 * Steps a scene by hand-picked frame times and compares tweened positions and numbers with the
 * values their curves and durations predict. The fixture owns one scene, the loop that advances it
 * and the tween runner belonging to that scene. A test starts tweens on the runner, runs a counted
 * number of frames, then reads the targets, its completion counters and the runner's view of what
 * is still active. Callbacks capture locals by reference, so the frames have to run before those
 * locals go out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenRunner.h"

using namespace engine;

namespace {

// The loop and the runner reference are both initialised from the scene, so the scene has to stay
// declared first.
class TweenTest : public ::testing::Test {
 protected:
  // Time is reached through static calls, so without the reset the clock would carry over from the
  // test before.
  void SetUp() override { Time::Reset(); }
  Scene scene;
  FrameLoop loop{scene};
  TweenRunner& tweens = TweenRunner::Of(scene);
};

// A number for tweens to drive through a setter callback; the component itself is the target the
// tween is tied to.
struct Value : Component {
  float value = 0.0f;
  int sets = 0;
  void Set(float v) {
    value = v;
    ++sets;
  }
};

// Starts a tween from its own Update, the way game code does.
struct StartsInUpdate : Component {
  std::function<void()> start;
  void Update() override {
    // The exchange empties the member before the call runs, so the function fires once although
    // Update runs every frame, and a function that stores a new start does not have it wiped
    // afterwards.
    if (start) std::exchange(start, nullptr)();
  }
};

// The expected height of a curve a quarter and half of the way through; the ends are the same for
// all curves and are checked apart.
struct EaseCase {
  Ease ease;
  float atQuarter;
  float atHalf;
};

}  // namespace

TEST_F(TweenTest, EveryCurveRunsFromZeroToOneThroughItsShape) {
  // InQuad at a quarter is 0.25 * 0.25 = 0.0625, and OutQuad is 1 - 0.75 * 0.75 = 0.4375. OutBack
  // is already above 1 at half time, so a curve may overshoot its end value on the way.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.5f},       {Ease::InQuad, 0.0625f, 0.25f},      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::InOutQuad, 0.125f, 0.5f},   {Ease::InCubic, 0.015625f, 0.125f},  {Ease::OutCubic, 0.578125f, 0.875f},
      {Ease::InOutCubic, 0.0625f, 0.5f}, {Ease::InOutSine, 0.1464466f, 0.5f}, {Ease::OutBack, 0.8174097f, 1.0876975f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // The start has to be exact, while the end of the bare curve may be off by rounding; the tween
    // below must still land exactly on 6.
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);

    // Through a tween: a quarter of the way in time, the curve's value, and
    // exactly the end value on the last frame.
    auto& o = scene.CreateObject("O");
    auto& v = o.AddComponent<Value>();
    // From 2 to 6 the value is 2 + 4 * curve, so InQuad stands at 2.25 after 25 of the 100 frames.
    tweens.Float(&v, 2.0f, 6.0f, 1.0f, [&v](float x) { v.Set(x); }).SetEase(c.ease);
    loop.RunFrames(25, 0.01f);
    EXPECT_NEAR(v.value, 2.0f + 4.0f * c.atQuarter, 1e-4f);
    loop.RunFrames(75, 0.01f);
    EXPECT_EQ(v.value, 6.0f);
    EXPECT_FALSE(tweens.IsTweening(v));
  }
}

// Halfway in time OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the way, so x is 7.5; a linear
// default would give 5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  auto& o = scene.CreateObject("O");
  tweens.Move(o, {10, 0, 0}, 1.0f);
  loop.RunFrames(50, 0.01f);
  EXPECT_NEAR(o.GetTransform().Position().x, 7.5f, 1e-4f);
}

TEST_F(TweenTest, EndsOnTheFrameItsDurationIsReached) {
  struct Case {
    float dt;
    float duration;
    int frames;
  };
  // 0.02 s is just under 0.02 as a float: fifty of them still finish 1 s.
  const Case cases[] = {
      {0.02f, 1.0f, 50}, {1.0f / 60.0f, 3.0f, 180}, {0.1f, 0.3f, 3}, {0.1f, 0.25f, 3}, {0.1f, 0.0f, 1}};
  // Durations round up to whole frames: 0.25 s at 0.1 s a frame takes 3. A duration of zero still
  // needs one frame, so its first loop call runs none and the checks after it prove that starting
  // alone does not complete.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " duration " << c.duration);
    auto& o = scene.CreateObject("O");
    int completions = 0;
    tweens.Move(o, {0, 0, 5}, c.duration).OnComplete([&] { ++completions; });
    loop.RunFrames(c.frames - 1, c.dt);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tweens.IsTweening(o));
    loop.RunFrame(c.dt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0, 0, 5));
    loop.RunFrames(10, c.dt);
    EXPECT_EQ(completions, 1);
  }
}

// The hand-over of the boot screen: a 3 s slider fill whose completion fades a
// mask in over 0.3 s, whose completion fades it out again. Each tween is
// started inside a completion and still takes its full duration.
TEST_F(TweenTest, ChainedCompletionsKeepTheirDurations) {
  auto& ui = scene.CreateObject("UI");
  auto& slider = ui.AddComponent<Value>();
  auto& mask = ui.AddComponent<Value>();
  auto& starter = ui.AddComponent<StartsInUpdate>();
  std::vector<float> times;
  auto stamp = [&] { times.push_back(Time::SinceStart()); };

  loop.RunFrames(7, 1.0f / 60.0f);  // the screen opens some frames into the game
  // The time of the next frame, in which the starter's Update launches the slider.
  const float opened = Time::SinceStart() + 1.0f / 60.0f;
  starter.start = [&] {
    tweens.Float(&slider, slider.value, 1.0f, 3.0f, [&](float v) { slider.Set(v); }).OnComplete([&] {
      stamp();
      tweens.Float(&mask, mask.value, 1.0f, 0.3f, [&](float v) { mask.Set(v); }).OnComplete([&] {
        stamp();
        tweens.Float(&mask, mask.value, 0.0f, 0.3f, [&](float v) { mask.Set(v); }).OnComplete(stamp);
      });
    });
  };
  loop.RunSeconds(4.0f, 1.0f / 60.0f);

  ASSERT_EQ(times.size(), 3u);
  // The tolerance is far below one frame of about 0.0167 s, so a hand-over that lost a single
  // frame would fail. The steps take 180, 18 and 18 frames.
  EXPECT_NEAR(times[0] - opened, 3.0f, 1e-3f);
  EXPECT_NEAR(times[1] - opened, 3.3f, 1e-3f);
  EXPECT_NEAR(times[2] - opened, 3.6f, 1e-3f);
  EXPECT_EQ(slider.value, 1.0f);
  EXPECT_EQ(mask.value, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// The parent sits at x = 100, so the same numbers mean different places: A ends at world x 101, B
// at world x 1.
TEST_F(TweenTest, PositionTweensInWorldAndLocalSpace) {
  auto& parent = scene.CreateObject("Parent");
  parent.GetTransform().SetPosition({100, 0, 0});
  auto& a = scene.CreateObject("A", &parent.GetTransform());
  auto& b = scene.CreateObject("B", &parent.GetTransform());
  tweens.Move(a, {1, 2, 3}, 0.5f, Space::Local);
  tweens.Move(b, {1, 2, 3}, 0.5f, Space::World);
  loop.RunSeconds(0.5f, 0.05f);
  EXPECT_EQ(a.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b.GetTransform().Position(), glm::vec3(1, 2, 3));
}

// Thirty frames add 30 to z while the tween lowers y from 10 to 7. A tween that wrote back the
// whole position it started from would undo the other motion.
TEST_F(TweenTest, AxisMoveLeavesTheOtherAxesToOtherMotion) {
  struct Drives : Component {
    void Update() override { GetTransform().SetPosition(GetTransform().Position() + glm::vec3(0, 0, 1)); }
  };
  auto& body = scene.CreateObject("Body");
  body.GetTransform().SetPosition({4, 10, 0});
  body.AddComponent<Drives>();
  bool sunk = false;
  tweens.MoveAxis(body, Axis::Y, 10.0f - 3.0f, 3.0f).OnComplete([&] { sunk = true; });
  loop.RunSeconds(3.0f, 0.1f);
  EXPECT_TRUE(sunk);
  EXPECT_EQ(body.GetTransform().Position(), glm::vec3(4, 7, 30));
}

TEST_F(TweenTest, JumpPeaksAtItsHeightOncePerArc) {
  struct Case {
    float height;
    int arcs;
    Ease ease;
  };
  const Case cases[] = {
      {10, 1, Ease::OutQuad}, {10, 1, Ease::Linear}, {2, 3, Ease::OutQuad}, {0.5f, 2, Ease::InOutQuad}};
  const glm::vec3 start{0, 1, 0};
  const glm::vec3 target = start + glm::vec3(0, 0, 100) + glm::vec3(0, -5, 0);  // 100 ahead, 5 down
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " arcs " << c.arcs);
    auto& car = scene.CreateObject("Car");
    car.GetTransform().SetPosition(start);
    bool landed = false;
    tweens.Jump(car, target, c.height, c.arcs, 1.5f).SetEase(c.ease).OnComplete([&] { landed = true; });

    // Height above the straight line from start to target, by progress along z.
    std::vector<float> above;
    // Steps of a millisecond give about 1500 samples, dense enough to find the top of each arc.
    while (!landed) {
      loop.RunFrame(1.0f / 1000.0f);
      glm::vec3 p = car.GetTransform().Position();
      // Progress is taken from z, not from time, so the ease drops out. Halfway along, the line is
      // at y = 1 - 2.5 = -1.5, and a car at 8.5 there counts as 10 above it.
      float along = (p.z - start.z) / (target.z - start.z);
      above.push_back(p.y - glm::mix(start.y, target.y, along));
    }
    int peaks = 0;
    float highest = 0.0f;
    for (size_t i = 1; i + 1 < above.size(); ++i) {
      highest = std::max(highest, above[i]);
      // Strict on the left and not on the right, so two equal samples at a top count as one peak.
      if (above[i] > above[i - 1] && above[i] >= above[i + 1]) ++peaks;
    }
    EXPECT_EQ(peaks, c.arcs);
    EXPECT_NEAR(highest, c.height, c.height * 0.01f);
    EXPECT_EQ(car.GetTransform().Position(), target);
  }
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
  auto& car = scene.CreateObject("Car");
  auto& other = scene.CreateObject("Other");
  auto& gauge = other.AddComponent<Value>();
  int completions = 0;
  tweens.Jump(car, {0, 0, 100}, 10, 1, 1.5f).OnComplete([&] { ++completions; });
  tweens.MoveAxis(car, Axis::X, 3.0f, 1.5f).OnComplete([&] { ++completions; });
  TweenRef fill = tweens.Float(&gauge, 0, 1, 1.0f, [&](float v) { gauge.Set(v); }).OnComplete([&] { ++completions; });
  tweens.Move(other, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });

  loop.RunSeconds(0.5f, 0.02f);
  const glm::vec3 stoppedAt = car.GetTransform().Position();
  // Both the jump and the axis move target the car, so one call ends two tweens and leaves those
  // of the other object running.
  EXPECT_EQ(tweens.Kill(car), 2);
  EXPECT_FALSE(tweens.IsTweening(car));
  fill.Kill();
  EXPECT_FALSE(fill.IsActive());
  const float gaugeAt = gauge.value;

  // Longer than what any of the tweens had left, so one that was still alive would show up as
  // movement or as a completion.
  loop.RunSeconds(2.0f, 0.02f);
  EXPECT_EQ(car.GetTransform().Position(), stoppedAt);
  EXPECT_EQ(gauge.value, gaugeAt);
  EXPECT_EQ(completions, 1);  // only the tween of the other object
  EXPECT_EQ(other.GetTransform().Position(), glm::vec3(5, 0, 0));
}

TEST_F(TweenTest, AKilledRefStaysDeadWhenItsSlotIsReused) {
  auto& o = scene.CreateObject("O");
  TweenRef old = tweens.Move(o, {1, 0, 0}, 1.0f);
  old.Kill();
  int completions = 0;
  TweenRef fresh = tweens.Move(o, {2, 0, 0}, 0.1f).OnComplete([&] { ++completions; });
  // A dead ref must not reach the tween started after it: this kill would stop the fresh one, and
  // the callback below would push the count to 100 or more.
  old.Kill();
  old.OnComplete([&] { completions += 100; });
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  loop.RunSeconds(0.2f, 0.05f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyedTargetsEndSilently) {
  struct DestroysOnFrame : Component {
    SceneObject* victim = nullptr;
    int frames = 0;
    void Update() override {
      // The fourth frame of 0.05 s is the one in which the 0.2 s tween reaches its end.
      if (++frames == 4) GetScene().Destroy(*victim);
    }
  };
  auto& a = scene.CreateObject("A");
  auto& b = scene.CreateObject("B");
  auto& gauge = b.AddComponent<Value>();
  auto& c = scene.CreateObject("C");
  int completions = 0;
  int gaugeSets = 0;
  tweens.Move(a, {1, 0, 0}, 0.2f).OnComplete([&] { ++completions; });
  tweens.Float(&gauge, 0, 1, 0.2f, [&](float) { ++gaugeSets; }).OnComplete([&] { ++completions; });
  // Marked for destruction in the very frame its tween would end: it must not complete.
  tweens.Move(c, {1, 0, 0}, 0.2f).OnComplete([&] { ++completions; });
  scene.CreateObject("Killer").AddComponent<DestroysOnFrame>().victim = &c;

  loop.RunFrame(0.05f);
  EXPECT_EQ(gaugeSets, 1);
  scene.Destroy(a);
  // Only the component goes, its object stays; that is enough to end the tween, so the setter
  // count remains at 1.
  b.DestroyComponent(gauge);
  loop.RunSeconds(0.5f, 0.05f);
  EXPECT_EQ(gaugeSets, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, FloatTweenOfADeadTargetIsInactive) {
  // A default handle refers to no component, so the runner has nothing to tie the tween to and
  // hands back an inactive ref.
  Handle<Component> none;
  bool called = false;
  TweenRef ref = tweens.Float(none, 0, 1, 1.0f, [&](float) { called = true; });
  EXPECT_FALSE(ref.IsActive());
  loop.RunSeconds(2.0f, 0.1f);
  EXPECT_FALSE(called);
}
