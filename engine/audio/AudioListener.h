#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Where the game's sound is heard: while no AudioListener is active, sources
/// play on but nothing is heard. A scene needs exactly one.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  static int ActiveCount();
};

}  // namespace engine
