#pragma once

#include "engine/core/Component.h"

/// The game's one entry point: its start-up hook runs the start-up sequence
/// and opens the first screen.
class Entry : public engine::Component {
 public:
  void Start() override;
  void Init();
  void Show();
};
