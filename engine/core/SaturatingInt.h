#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

/// `value` brought into the int range: past either end it is that end.
constexpr int ClampToInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// a + b, stopping at the ends of the int range instead of overflowing
/// (which is undefined in C++ and would wrap a huge count round to negative).
constexpr int SaturatingAdd(int a, int b) { return ClampToInt(std::int64_t{a} + b); }

}  // namespace engine
