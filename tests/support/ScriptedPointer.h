#pragma once

#include <glm/glm.hpp>

#include "engine/core/FrameLoop.h"

namespace testing_support {

/// Drives the engine's one pointer as a finger would. Events queue for the
/// next frame's input step, so the scene needs a PointerInput system.
class ScriptedPointer {
 public:
  /// Starts from a clean pointer (nothing held, nothing queued).
  ScriptedPointer();

  void Press(glm::vec2 pixels);
  void MoveTo(glm::vec2 pixels);
  /// Lifts the finger where it last was.
  void Release();

  /// Presses at `from`, runs one frame, then moves to `to` in `frames` equal
  /// steps with one frame each, and releases after the last (one more frame).
  void Drag(engine::FrameLoop& loop, glm::vec2 from, glm::vec2 to, int frames, float dt);

 private:
  glm::vec2 at_{0.0f};
};

}  // namespace testing_support
