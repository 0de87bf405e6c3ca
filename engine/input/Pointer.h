#pragma once

#include <glm/glm.hpp>

#include "engine/core/Scene.h"

namespace engine {

/// What happened to the pointer between two frames, as the window (or a test) reports it.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  /// Pixels of the drawable, origin at the bottom-left corner, y up.
  glm::vec2 position{0.0f};
};

/// The pointer as the components of one frame see it.
struct PointerState {
  bool pressed = false;
  bool held = false;
  bool released = false;
  glm::vec2 position{0.0f};
  bool operator==(const PointerState&) const = default;
};

/// The one pointer the game reads: the mouse's left button and the first finger
/// both drive it. State changes only in the frame's input step, so every
/// component sees the same values for the whole frame.
class Pointer {
 public:
  /// Went down in this frame (Held() is true as well).
  static bool Pressed();
  /// Down now, including the frame it went down.
  static bool Held();
  /// Went up in this frame.
  static bool Released();
  /// Pixels of the drawable, origin at the bottom-left corner, y up. Keeps the
  /// last position while the pointer is up.
  static glm::vec2 Position();
  /// All of the above at once.
  static PointerState State();

  /// Queues an event for the next input step; any thread but the frame's is wrong.
  static void Queue(PointerEvent event);
  /// The input step: applies the queued events. A press and its release never
  /// land in the same frame: the release (and what follows) waits for the next
  /// frame, so a quick tap is still seen as held for one frame.
  static void Step();
  /// The next input step sets the pointer to `state` as it stands and drops the
  /// queued events (a recorded session played again).
  static void Replay(const PointerState& state);
  /// Forgets the state and every queued event (tests, a new session).
  static void Reset();
};

/// Runs Pointer::Step() at the input phase of the scene's frame.
class PointerInput : public SceneSystem {
 public:
  FramePhase Phase() const override { return FramePhase::Input; }
  void Run(float) override { Pointer::Step(); }
};

}  // namespace engine
