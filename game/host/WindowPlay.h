#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/Window.h"
#include "game/host/DevOverlay.h"
#include "game/host/GamePause.h"

class GameSession;

namespace engine {
class Renderer;
class Settings;
}  // namespace engine

/// The game played in a window, as a desktop or phone game is expected to
/// behave: frames paced to the display's rate (by sleeping when the display
/// does not wait for vsync); losing the focus, minimising or going to the
/// background pauses (GamePause) and a minimised window draws nothing; M
/// mutes and unmutes (remembered); with `dev`, the frame statistics overlay.
class WindowPlay {
 public:
  WindowPlay(GameSession& session, engine::Window& window, bool dev);

  /// One turn of the loop: the window's events, then a frame, or while paused
  /// or minimised a short wait for the next event. False once the player
  /// closed the window or a template the game needs turned out broken.
  bool Step();
  /// Why the loop ended: 0 when the player closed the window, 2 for a broken asset.
  int ExitCode() const { return exitCode_; }
  /// Stores the window's size and fullscreen state for the next launch.
  void RememberWindow(engine::Settings& settings) const;

  const GamePause& Pause() const { return pause_; }

  /// How long a paused or minimised window sleeps between looks at its events.
  static constexpr int kIdleWaitMilliseconds = 100;

 private:
  using Clock = std::chrono::steady_clock;

  GameSession& session_;
  engine::Window& window_;
  engine::Renderer& renderer_;
  GamePause pause_;
  std::optional<DevOverlay> stats_;
  glm::ivec2 windowed_;
  Clock::time_point last_;
  int exitCode_ = 0;
};

/// The window as the player left it (stored settings): its size and whether
/// it was fullscreen; the default portrait window the first time.
engine::WindowOptions RememberedWindowOptions(const engine::Settings& settings);

/// Plays in `window` until the player closes it (or `over` says the session is over: the bot
/// has played its runs), then remembers the window. Returns the exit code.
int PlayInWindow(GameSession& session, engine::Window& window, bool dev, const std::function<bool()>& over = {});
