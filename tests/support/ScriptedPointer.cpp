/*
 * Turns scripted finger moves into events on the engine's static pointer queue, which each
 * following frame consumes.
 */
#include "tests/support/ScriptedPointer.h"

#include "engine/input/Pointer.h"

namespace testing_support {

using engine::Pointer;
using engine::PointerEvent;

ScriptedPointer::ScriptedPointer() { Pointer::Reset(); }

void ScriptedPointer::Press(glm::vec2 pixels) {
  at_ = pixels;
  Pointer::Queue({PointerEvent::Kind::Down, pixels});
}

void ScriptedPointer::MoveTo(glm::vec2 pixels) {
  at_ = pixels;
  Pointer::Queue({PointerEvent::Kind::Move, pixels});
}

// Up carries no position of its own, so it reuses the one stored by the last Press or MoveTo.
void ScriptedPointer::Release() { Pointer::Queue({PointerEvent::Kind::Up, at_}); }

void ScriptedPointer::Drag(engine::FrameLoop& loop, glm::vec2 from, glm::vec2 to, int frames, float dt) {
  Press(from);
  loop.RunFrame(dt);
  for (int i = 1; i <= frames; ++i) {
    // Counting from 1 makes the last step land exactly on `to`: with 4 frames the moves go to 25,
    // 50, 75 and 100 % of the way.
    MoveTo(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(frames)));
    loop.RunFrame(dt);
  }
  Release();
  loop.RunFrame(dt);
}

}  // namespace testing_support
