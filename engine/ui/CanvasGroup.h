#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Fades and silences a whole subtree of widgets. Alphas of nested groups
/// multiply; input flags AND, so one group with input off makes every widget
/// below it deaf: the pointer passes through them to whatever lies underneath,
/// as if they were not there. A disabled group has no effect.
/// To fade over time, see FadeTo (engine/ui/UiTweens.h).
class CanvasGroup : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::CanvasGroup;
  using KindOf = CanvasGroup;
  CanvasGroup() : Component(kKind) {}
  float Alpha() const { return alpha_; }
  /// Clamped to 0..1.
  void SetAlpha(float alpha);
  bool InputEnabled() const { return inputEnabled_; }
  void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }

 private:
  float alpha_ = 1.0f;
  bool inputEnabled_ = true;
};

}  // namespace engine
