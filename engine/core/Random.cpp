#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}
}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }
void Random::Unseed() { Generator().seed(std::random_device{}()); }

int Random::Range(int a, int b) {
  if (a == b) return a;
  if (a < b) return std::uniform_int_distribution<long long>(a, static_cast<long long>(b) - 1)(Generator());
  return static_cast<int>(std::uniform_int_distribution<long long>(static_cast<long long>(b) + 1, a)(Generator()));
}

float Random::Range(float a, float b) {
  // An integer lattice over [0, 2^24] reaches both ends exactly, which a
  // half-open real distribution never does.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uint32_t step = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(Generator());
  if (step == kSteps) return b;
  return a + (b - a) * (static_cast<float>(step) / static_cast<float>(kSteps));
}

}  // namespace engine
