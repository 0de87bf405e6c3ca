#pragma once

#include "engine/render/Window.h"

class GameSession;

namespace engine {
class Settings;
}  // namespace engine

/// The window's size and fullscreen state as the player left them (stored
/// settings), for the next launch; the default portrait window the first time.
engine::WindowOptions RememberedWindowOptions(const engine::Settings& settings);

/// Plays in `window` until the player closes it, as a desktop or phone game
/// is expected to behave: frames paced to the display's rate (by sleeping
/// when the display does not wait for vsync); losing the focus, minimising or
/// going to the background pauses the run and its sound behind a "tap to
/// resume" overlay, and a minimised window draws nothing; M mutes and
/// unmutes (remembered); with `dev`, the frame statistics overlay. Stores the
/// window's size on the way out. Returns the exit code.
int PlayInWindow(GameSession& session, engine::Window& window, bool dev);
