#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// The 128-bit product a × b as its high and low 64 bits.
void Multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
  constexpr std::uint64_t kHalf = 0xffffffffu;
  const std::uint64_t ll = (a & kHalf) * (b & kHalf);
  const std::uint64_t lh = (a & kHalf) * (b >> 32);
  const std::uint64_t hl = (a >> 32) * (b & kHalf);
  const std::uint64_t hh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (ll >> 32) + (lh & kHalf) + (hl & kHalf);
  low = (middle << 32) | (ll & kHalf);
  high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
}

// Uniform in [0, n), n ≥ 1 (Lemire's method with rejection).
std::uint64_t Below(std::uint64_t n) {
  std::uint64_t high = 0, low = 0;
  Multiply(Generator()(), n, high, low);
  if (low < n) {
    const std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n
    while (low < threshold) Multiply(Generator()(), n, high, low);
  }
  return high;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }
void Random::Unseed() { Generator().seed(std::random_device{}()); }

int Random::Range(int a, int b) {
  if (a == b) return a;
  // The lowest value and the count of values, in 64 bits (the whole int range holds 2^32).
  const std::int64_t lowest = a < b ? a : std::int64_t{b} + 1;
  const auto count = static_cast<std::uint64_t>(a < b ? std::int64_t{b} - a : std::int64_t{a} - b);
  return static_cast<int>(lowest + static_cast<std::int64_t>(Below(count)));
}

float Random::Range(float a, float b) {
  // An integer lattice over [0, 2^24] reaches both ends exactly, which a
  // half-open mapping never does.
  constexpr std::uint64_t kSteps = 1u << 24;
  const std::uint64_t step = Below(kSteps + 1);
  if (step == kSteps) return b;
  return a + (b - a) * (static_cast<float>(step) / static_cast<float>(kSteps));
}

}  // namespace engine
