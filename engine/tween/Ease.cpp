/*
 * Maps a tween's linear progress to eased progress, one stateless formula per curve; t is not
 * clamped.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The halves meet at t = 0.5, where the second gives 1 - 2 * 0.25 = 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      const float u = 1.0f - t;
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    }
    case Ease::InOutSine:
      return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    case Ease::OutBack: {
      constexpr float kBack = 1.70158f;  // the usual constant: a 10 % overshoot
      const float u = t - 1.0f;
      // At t = 0, u is -1, giving 1 - 2.70158 + 1.70158 = 0.
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
  }
  return t;
}

}  // namespace engine
