#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class RectTransform;

/// A bar showing a value from 0 to 1: the fill's x anchors run from 0 to the
/// value, so a fill with a zero x size delta covers exactly that share of its
/// parent (the track); its y anchors stay as they are. It takes no input.
/// To fill over time, see TweenValueTo (engine/ui/UiTweens.h).
class Slider : public Component {
 public:
  float Value() const { return value_; }
  /// Clamped to 0..1 (NaN counts as 0) and shown by the fill at once.
  void SetValue(float value);

  /// Null when there is none or it was destroyed.
  RectTransform* Fill() const { return fill_.Get(); }
  void SetFill(RectTransform* fill);

 private:
  void Apply();

  float value_ = 0.0f;
  Handle<RectTransform> fill_;
};

}  // namespace engine
