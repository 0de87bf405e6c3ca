#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/GlDialect.h"
#include "engine/render/Screen.h"
#include "engine/settings/Settings.h"
#include "game/host/Recording.h"
#include "platform/adsdk/MediationSdk.h"
#include "platform/haptics/Haptics.h"

namespace engine {
class Renderer;
}

/// How a session is set up. Everything left at its default gives the game as a
/// player's device runs it.
struct GameSessionOptions {
  /// The assets folder; empty: the build's own.
  std::filesystem::path assetsDir;
  /// Seeds the game's random numbers; none: seeded from the device.
  std::optional<std::uint64_t> seed;
  /// "en" or "zh"; empty: the device's language.
  std::string language;
  /// The size in pixels of what the game draws into (the window's drawable,
  /// the offscreen picture); the screen size the game reads until it changes.
  int screenWidth = engine::Screen::kDefaultWidth;
  int screenHeight = engine::Screen::kDefaultHeight;
  /// No sound device, even when there is one.
  bool silentAudio = false;
  /// The progress store; none: an in-memory store that forgets everything at the end.
  std::unique_ptr<engine::Settings> settings;
  /// The ad-mediation SDK; none: the local ad network with its default settings,
  /// drawing from `seed` (or the device).
  std::unique_ptr<platform::adsdk::MediationSdk> ads;
  /// The ad SDK key handed to the SDK at start-up; none: the development key. An empty one
  /// (a key file that could not be read) is handed on as it is, and the SDK does not start.
  std::optional<std::string> adSdkKey;
  /// A development build: the ad SDK's mediation debugger opens once it is ready.
  bool developmentBuild = false;
  /// False when no frame of the session is ever drawn (headless play): the
  /// brick stack's physics and the effects are skipped, and the game plays
  /// exactly the same, much faster.
  bool looksShown = true;
  /// Balance values over the assets' Data/Tuning.json; empty: none.
  std::filesystem::path tuningFile;
};

/// One game from start-up to teardown: the player's binary, the test world and
/// the benchmarks all boot the game through it, so they boot the same game.
///
/// The constructor resets the engine's per-process state (ResetProcessState),
/// registers every component type, and adds the scene systems; Boot() loads the
/// main scene, whose entry runs the start-up sequence on the first frame. The
/// destructor takes the scene down first and then every singleton.
///
/// Process-wide state that deliberately outlives a session: the GL context and
/// EGL display (owned by the caller, created before the session), the log
/// sinks, the component registry (registration is idempotent) and an open
/// audio device (reopened only when the output kind changes).
class GameSession {
 public:
  explicit GameSession(GameSessionOptions options = {});
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// The null renderer: builds every frame and its statistics without GL.
  engine::Renderer& AttachRenderer();
  /// Draws with the GL context current on this thread; the context must outlive the session.
  engine::Renderer& AttachRenderer(engine::gl::Dialect dialect);

  /// Loads "Scenes/Main" into the scene; false (error logged, the game broken) when it
  /// cannot or lacks what the game needs.
  /// Its entry runs the start-up sequence on the first frame.
  bool Boot();
  /// One frame of `dt` seconds. False once the game cannot go on: a template
  /// it needs turned out broken (the error was logged where it was found).
  bool RunFrame(float dt);
  /// Every frame run from now on is added to `recording` (null: no more).
  void RecordInto(Recording* recording) { recording_ = recording; }
  /// The frames run from now on are `recording`'s, one per RunFrame, with its time
  /// steps (the `dt` given is ignored), pointer and screen size; it must outlive the session.
  void ReplayFrom(const Recording* recording) {
    replay_ = recording;
    replayed_ = 0;
  }
  /// A replay has run all its frames (RunFrame then does nothing).
  bool ReplayOver() const { return replay_ && replayed_ >= replay_->frames.size(); }
  /// The recorded frames a replay has run so far.
  std::size_t Replayed() const { return replayed_; }
  /// Starts a run as the play button does, with the boot screen put away; the
  /// entry's start-up (the first frame) must have run.
  void StartRun();
  /// For a process about to end without destructors (std::_Exit): writes what
  /// must outlive it (the online services stop, writing what they hold; the
  /// store is closed) and leaves the scene and the singletons to the
  /// operating system, which frees them at once. Nothing may use the session after.
  void FinishForExit();

  engine::Scene& Scene() { return *scene_; }
  engine::FrameLoop& Loop() { return *loop_; }
  engine::Settings& Store() { return *settings_; }
  platform::adsdk::MediationSdk& Ads() { return *ads_; }

  /// Puts every piece of engine and game state that lives outside a scene back
  /// to how a fresh process has it, with these options applied: the engine's and the
  /// platform's (engine::ResetProcessState, platform::ResetProcessState), then the game's.
  static void ResetProcessState(const GameSessionOptions& options);
  /// Destroys every game singleton (the plain ones; the scene-bound ones die with their scene).
  static void DestroySingletons();

 private:
  bool tuningLoaded_ = true;
  std::unique_ptr<engine::Settings> settings_;
  // Before the scene: the scene's ad views use the SDK until they are gone.
  std::unique_ptr<platform::adsdk::MediationSdk> ads_;
  // Before the scene too: the vibration controller releases it as the scene goes.
  platform::DesktopHaptics haptics_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::FrameLoop> loop_;
  Recording* recording_ = nullptr;
  const Recording* replay_ = nullptr;
  std::size_t replayed_ = 0;
};
