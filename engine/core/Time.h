#pragma once

#include <cstdint>

namespace engine {

/// Frame time, set by the frame loop at the start of every frame.
class Time {
 public:
  /// Seconds the current frame advances the game by.
  static float DeltaTime() { return delta_; }
  /// Seconds of game time since the loop started, including this frame. A double: a float
  /// sum of 1/60 s steps drifts by a percent within hours of play.
  static double SinceStart() { return sinceStart_; }
  static std::uint64_t FrameCount() { return frames_; }

  static void Advance(float dt) {
    delta_ = dt;
    sinceStart_ += dt;
    ++frames_;
  }
  static void Reset() {
    delta_ = 0.0f;
    sinceStart_ = 0.0;
    frames_ = 0;
  }

 private:
  static inline float delta_ = 0.0f;
  static inline double sinceStart_ = 0.0;
  static inline std::uint64_t frames_ = 0;
};

}  // namespace engine
