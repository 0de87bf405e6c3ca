#pragma once

#include "game/canvas/UIBase.h"
#include "tests/support/game/GameWorld.h"

namespace testing_support {

/// Taps `widget` where the player sees it, through the real pointer path: a
/// press and a release at its centre on the screen, one frame each.
void Tap(GameWorld& world, const engine::SceneObject& widget);
/// Taps the widget at `path` under `screen`, as Tap does.
void ClickButton(GameWorld& world, UIBase& screen, const char* path);
/// Ends the run as the finish ends it, with tile n (1 to 10) reached, or none (0): the car has
/// stopped (its last move is done), and the tile's trigger is off as reaching it leaves it, so the
/// car set down on it does not reach it again. The end screen opens.
void EndTheRun(GameWorld& world, int n);

}  // namespace testing_support
