#pragma once

// What the picture tools (screen_tour, moment_frames, world_check) share: a game session for
// pictures, and a driver that plays it as a player would.

#include <filesystem>
#include <string>

#include "game/host/GameSession.h"

class Player;

/// A session for pictures: seed 1, no sound, no ad fills (nothing covers what is photographed),
/// and a store of its own in `data` (emptied first), as a device has (an in-memory one shows the
/// "cannot be saved" note). Empty `assets` or `language`: the defaults.
GameSessionOptions PictureSessionOptions(const std::filesystem::path& data, int width, int height,
                                         const std::string& assets, const std::string& language);

/// Plays a booted session in frames of 1/60 s: waits, taps on a screen's widgets through the
/// pointer, and puts the car just before the finish. `tool` names the program in its messages.
class SessionDriver {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  SessionDriver(GameSession& session, const char* tool) : session_(session), tool_(tool) {}

  /// Frames until `seconds` of game time have passed; false when a frame fails.
  bool Wait(float seconds);
  /// A quick tap on `path` of the screen `screen`, down and up within one frame, as a finger
  /// gives it; false (with a message) when there is no such widget.
  bool Tap(const char* screen, const char* path);
  /// The screen is open.
  static bool Shown(const char* screen);
  /// The car `distance` units before the finish with `bricks` on it, the gates cleared out of its way.
  static void PutBeforeTheFinish(int bricks, float distance);
  static Player& Car();

 private:
  GameSession& session_;
  const char* tool_;
};
