#pragma once

#include <cstdint>

namespace engine {

/// The game's uniform generator. Unseeded (from the device) until Seed is called.
///
/// A seed gives the same numbers on every platform and standard library: the
/// generator is std::mt19937_64 (its output is fixed by the C++ standard), and
/// its 64-bit outputs are turned into ranges here, not by std distributions
/// (libstdc++ and libc++ map them differently):
/// - an integer in [0, n) is Lemire's multiply-shift: the high 64 bits of
///   output × n, drawing again while the low 64 bits fall below 2^64 mod n, so
///   every value is equally likely;
/// - a float range takes an integer step in [0, 2^24] that way and returns
///   a + (b − a) × step / 2^24 (b itself for the last step).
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
