#pragma once

namespace engine {

/// Easing curves of tweens. OutQuad, the default, starts fast and settles gently.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine };

/// Eased progress for `t` in [0, 1]; every curve gives 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
