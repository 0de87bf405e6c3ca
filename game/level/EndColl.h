#pragma once

#include "engine/core/Component.h"

/// The finish trigger: the car entering it leaves the track for its finish run.
class EndColl : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
