#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/settings/Settings.h"
#include "game/host/GameSession.h"
#include "platform/adsdk/MediationSdk.h"

namespace testing_support {

/// The game headless, as the binary runs it without a window: a game session
/// with the real main scene and start-up, a fixed frame time, seeded random
/// numbers, an in-memory progress store (or a given one), no renderer, the
/// silent audio output, and the local ad network with its default settings
/// (or a given ad SDK).
class GameWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr std::uint64_t kSeed = 12345;

  /// `assets`: a copy of the assets folder to boot instead of the build's own.
  explicit GameWorld(std::unique_ptr<engine::Settings> settings = engine::Settings::InMemory(),
                     std::filesystem::path assets = {});
  GameWorld(std::unique_ptr<engine::Settings> settings, std::unique_ptr<platform::adsdk::MediationSdk> ads);
  /// The session exactly as given (the seed and the sound too).
  explicit GameWorld(GameSessionOptions options);
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  /// Builds the main scene and runs its first frame: the entry's start-up.
  void Boot();
  /// Runs frames of kFrame (or `dt`) until `seconds` of game time have passed.
  void Simulate(float seconds, float dt = kFrame);
  /// One frame through the session, as the binary runs it (a recording or a replay included).
  void Frame(float dt = kFrame) { session.RunFrame(dt); }

  GameSession session;
  engine::Settings* settings = &session.Store();
  engine::Scene& scene = session.Scene();
  engine::FrameLoop& loop = session.Loop();
};

}  // namespace testing_support
