#pragma once

#include <cstdint>

/// The screens' own dice for confetti and other looks: never the game's
/// generator, so what a screen shows cannot change how a seed plays.
class LooksRandom {
 public:
  explicit LooksRandom(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
  /// Uniform in [lo, hi].
  float Range(float lo, float hi) {
    // xorshift32: plenty for looks, and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state_;
};
