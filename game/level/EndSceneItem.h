#pragma once

#include "engine/core/Component.h"

namespace engine {
class ParticleEffect;
}

/// One multiplier tile of the finish zone. The car reaching it makes it the
/// run's result; the tenth tile makes the car throw its bricks.
class EndSceneItem : public engine::Component {
 public:
  /// The last tile of the row.
  bool IsEnd = false;
  /// The tile's multiplier, 1 to 10 along the row.
  int Value = 0;
  /// The tile's own sparkle (its child 0), played when the car reaches it.
  engine::ParticleEffect* FX = nullptr;

  /// Arms the tile for a run: value, end flag, effect stopped, trigger on.
  void Init(int value, bool e);
  /// The car (or anything on it) reached the tile; fires once per run.
  void OnTriggerEnter(engine::Collider& other) override;
};
