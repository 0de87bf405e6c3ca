#pragma once

namespace engine {

/// Easing curves of tweens. OutQuad, the default, starts fast and settles gently.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

/// OutBack overshoots the end by about a tenth and settles back: a panel popping in.
/// Eased progress for `t` in [0, 1]; every curve gives 0 at 0 and 1 at 1 (OutBack passes above 1 on the way).
float EaseValue(Ease ease, float t);

}  // namespace engine
