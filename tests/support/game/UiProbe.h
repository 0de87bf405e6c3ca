#pragma once

#include "game/ui/UIBase.h"
#include "tests/support/game/GameWorld.h"

namespace testing_support {

/// Taps the widget at `path` under `screen` through the real pointer path: a
/// press and a release at its centre on the screen, one frame each.
void ClickButton(GameWorld& world, UIBase& screen, const char* path);

}  // namespace testing_support
