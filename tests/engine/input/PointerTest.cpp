/*
 * Checks how queued pointer events turn into the pressed, held and released state that components
 * read. The fixture adds a PointerInput system and a Watcher to a scene; the tests queue events,
 * run frames, and compare what the Watcher saw in each update. Events take effect when a frame
 * runs, not when they are queued, and the pointer state is static, so it carries over between runs
 * unless it is reset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/Pointer.h"
#include "tests/support/ScriptedPointer.h"

using namespace engine;
using testing_support::ScriptedPointer;

namespace {

struct Seen {
  bool pressed, held, released;
  float x;
  bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print the fields by name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{pressed " << s.pressed << ", held " << s.held << ", released " << s.released << ", x " << s.x << "}";
}

// Records what a component sees of the pointer during each frame's update.
struct Watcher : Component {
  std::vector<Seen>* seen;
  explicit Watcher(std::vector<Seen>* s) : seen(s) {}
  void Update() override {
    seen->push_back({Pointer::Pressed(), Pointer::Held(), Pointer::Released(), Pointer::Position().x});
  }
};

// The loop refers to the scene, so the scene must be declared before it.
class PointerTest : public ::testing::Test {
 protected:
  PointerTest() {
    scene.AddSystem(std::make_unique<PointerInput>());
    scene.CreateObject("Watcher").AddComponent<Watcher>(&seen);
  }
  ScriptedPointer finger;
  Scene scene;
  FrameLoop loop{scene};
  std::vector<Seen> seen;
};

using Kind = PointerEvent::Kind;

// The two lists run in step: one group of events and one expected record for each frame.
struct Case {
  const char* name;
  // Events queued before each frame.
  std::vector<std::vector<PointerEvent>> frames;
  std::vector<Seen> expected;
};

}  // namespace

// A press and a release in the same frame are spread over two, so an update can't miss either
// edge. In the last case the second down gives no new press, yet its position counts: x is 8, not
// 6. The stray up before it leaves x at 0.
TEST_F(PointerTest, EdgesLastOneFrameAndPressAndReleaseNeverShareAFrame) {
  const std::vector<Case> cases = {
      {"press, hold, release",
       {{{Kind::Down, {10, 5}}}, {}, {{Kind::Up, {10, 5}}}, {}},
       {{true, true, false, 10}, {false, true, false, 10}, {false, false, true, 10}, {false, false, false, 10}}},
      {"a tap inside one frame is held for a frame, released the next",
       {{{Kind::Down, {3, 0}}, {Kind::Up, {3, 0}}}, {}, {}},
       {{true, true, false, 3}, {false, false, true, 3}, {false, false, false, 3}}},
      {"a re-press in the frame of a release waits a frame",
       {{{Kind::Down, {1, 0}}}, {{Kind::Up, {1, 0}}, {Kind::Down, {2, 0}}}, {}},
       {{true, true, false, 1}, {false, false, true, 1}, {true, true, false, 2}}},
      {"moves in the press frame count; the last position wins",
       {{{Kind::Down, {1, 0}}, {Kind::Move, {4, 0}}, {Kind::Move, {7, 0}}}, {{Kind::Move, {9, 0}}}},
       {{true, true, false, 7}, {false, true, false, 9}}},
      {"an up with nothing down and a second down are ignored",
       {{{Kind::Up, {5, 0}}}, {{Kind::Down, {6, 0}}, {Kind::Down, {8, 0}}}, {}},
       {{false, false, false, 0}, {true, true, false, 8}, {false, true, false, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears position and button state left by the case before, which would otherwise show in the
    // first frame.
    Pointer::Reset();
    seen.clear();
    for (const auto& events : c.frames) {
      for (const auto& e : events) Pointer::Queue(e);
      loop.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(PointerTest, QueuedEventsWaitForTheInputStep) {
  finger.Press({20, 30});
  EXPECT_FALSE(Pointer::Held());
  loop.RunFrame(0.02f);
  EXPECT_TRUE(Pointer::Pressed());
  EXPECT_EQ(Pointer::Position(), glm::vec2(20, 30));
}

TEST_F(PointerTest, ScriptedDragMovesInStepsAndReleases) {
  finger.Drag(loop, {100, 50}, {200, 50}, 4, 0.02f);
  // One press frame at 100, four moves of 25 each (125, 150, 175, 200) and one release frame make
  // six records; the release is a frame of its own after the last move.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_TRUE(seen[0].pressed);
  EXPECT_EQ(seen[1].x, 125.0f);
  EXPECT_EQ(seen[4].x, 200.0f);
  EXPECT_TRUE(seen[4].held);
  EXPECT_TRUE(seen[5].released);
  EXPECT_EQ(Pointer::Position(), glm::vec2(200, 50));
}
