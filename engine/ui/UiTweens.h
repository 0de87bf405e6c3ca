#pragma once

#include "engine/tween/TweenRunner.h"

namespace engine {

class CanvasGroup;
class Slider;

/// Tweens the group's alpha from where it is now to `alpha` over `seconds` on
/// its scene's TweenRunner (out-quad unless SetEase says otherwise). The tween
/// targets the group: TweenRunner::Kill(group) stops it.
TweenRef FadeTo(CanvasGroup& group, float alpha, float seconds);
/// Tweens the slider's value from where it is now to `value` over `seconds`, likewise.
TweenRef TweenValueTo(Slider& slider, float value, float seconds);

}  // namespace engine
