/*
 * Starts tweens that read the current value at the call and write each step through the setter.
 * The callbacks hold references, so they must not outlive the widget.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace engine {

TweenRef FadeTo(CanvasGroup& group, float alpha, float seconds) {
  return TweenRunner::Of(group.GetScene()).Float(&group, group.Alpha(), alpha, seconds, [&group](float a) {
    group.SetAlpha(a);
  });
}

TweenRef TweenValueTo(Slider& slider, float value, float seconds) {
  return TweenRunner::Of(slider.GetScene()).Float(&slider, slider.Value(), value, seconds, [&slider](float v) {
    slider.SetValue(v);
  });
}

}  // namespace engine
