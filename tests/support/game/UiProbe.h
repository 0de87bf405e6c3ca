#pragma once

#include "game/canvas/UIBase.h"
#include "tests/support/game/GameWorld.h"

namespace testing_support {

/// Taps `widget` where the player sees it, through the real pointer path: a
/// press and a release at its centre on the screen, one frame each.
void Tap(GameWorld& world, const engine::SceneObject& widget);
/// Taps the widget at `path` under `screen`, as Tap does.
void ClickButton(GameWorld& world, UIBase& screen, const char* path);

}  // namespace testing_support
