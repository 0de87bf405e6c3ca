#pragma once

#include <cstdint>

namespace engine {

/// The game's uniform generator. Unseeded (from the device) until Seed is called.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// Seeds from the device's entropy source again.
  static void Unseed();
  /// Integer in [a, b); returns a when a == b (and a value in (b, a] when a > b).
  static int Range(int a, int b);
  /// Float in [a, b]; both ends can come out.
  static float Range(float a, float b);
};

}  // namespace engine
