#pragma once

#include "engine/core/Component.h"

/// A button breathing while it waits to be pressed: its scale swells by
/// `amount` and back every `period` seconds. Hidden, it rests.
class IdlePulse : public engine::Component {
 public:
  float amount = 0.05f;
  float period = 1.4f;
  void Update() override;

 private:
  float time_ = 0.0f;
};
