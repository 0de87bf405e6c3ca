#include "game/app/WindowComforts.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Pointer.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "game/app/AudioManager.h"
#include "game/app/DevOverlay.h"
#include "game/app/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";
constexpr const char* kFullscreenKey = "WindowFullscreen";
// A stored size outside this range is not a window anyone left the game at.
constexpr int kSmallestSide = 200;
constexpr int kLargestSide = 16384;
// A frame that took longer (a debugger stop, a dragged window) advances the game by this much only.
constexpr float kLongestFrame = 0.1f;
// The exit code when the game stopped because an asset it needs is broken (the error was logged).
constexpr int kBrokenAssets = 2;
// How long a paused or minimised window sleeps between looks at its events.
constexpr int kIdleWaitMilliseconds = 100;

bool Plausible(int side) { return side >= kSmallestSide && side <= kLargestSide; }

/// The "tap to resume" overlay over a frozen game: while it shows, no frame
/// runs (no physics, updates, timers or tweens), the game's sounds are held,
/// and taps only dismiss it.
class Pause {
 public:
  explicit Pause(engine::Scene& scene) {
    if (const engine::Template* overlay = engine::Resources::LoadTemplate("Prefabs/UI/PauseOverlay")) {
      overlay_ = &overlay->Instantiate(scene);
      overlay_->SetActive(false);
    }
  }
  bool On() const { return on_; }
  void Begin() {
    if (on_) return;
    on_ = true;
    if (overlay_) overlay_->SetActive(true);
    if (auto* sounds = Sounds()) sounds->Pause();
  }
  void End() {
    if (!on_) return;
    on_ = false;
    if (overlay_) overlay_->SetActive(false);
    if (auto* sounds = Sounds()) sounds->Resume();
    // The tap that resumed (and anything held over the pause) is not the game's.
    engine::Pointer::Reset();
  }

 private:
  static engine::AudioMixerGroup* Sounds() { return AudioManager::Instance()->mixerGroup.get(); }

  engine::SceneObject* overlay_ = nullptr;
  bool on_ = false;
};

void RememberWindow(engine::Settings& settings, glm::ivec2 windowed, bool fullscreen) {
  if (Plausible(windowed.x) && Plausible(windowed.y)) {
    settings.SetInt(kWidthKey, windowed.x);
    settings.SetInt(kHeightKey, windowed.y);
  }
  settings.SetInt(kFullscreenKey, fullscreen ? 1 : 0);
}

}  // namespace

engine::WindowOptions RememberedWindowOptions(const engine::Settings& settings) {
  engine::WindowOptions options;
  const int width = settings.GetInt(kWidthKey, options.width);
  const int height = settings.GetInt(kHeightKey, options.height);
  if (Plausible(width) && Plausible(height)) {
    options.width = width;
    options.height = height;
  } else {
    engine::Log::Warning("window: the stored size " + std::to_string(width) + "x" + std::to_string(height) +
                         " is not a window size; opening at " + std::to_string(options.width) + "x" +
                         std::to_string(options.height));
  }
  options.fullscreen = settings.GetInt(kFullscreenKey, 0) != 0;
  return options;
}

int PlayInWindow(GameSession& session, engine::Window& window, bool dev) {
  engine::Scene& scene = session.Scene();
  auto& renderer = session.AttachRenderer(window.Dialect());
  Pause pause(scene);
  std::optional<DevOverlay> stats;
  if (dev) stats.emplace(scene);
  glm::ivec2 windowed = window.Fullscreen() ? glm::ivec2(engine::WindowOptions{}.width, engine::WindowOptions{}.height)
                                            : window.WindowSize();

  auto last = Clock::now();
  while (window.PollEvents()) {
    using Kind = engine::WindowEvent::Kind;
    for (const engine::WindowEvent& e : window.Events()) {
      if (e.kind == Kind::FocusLost || e.kind == Kind::Minimized || e.kind == Kind::Background) pause.Begin();
      if (e.kind == Kind::PointerReleased && pause.On() && !window.Minimized()) pause.End();
      if (e.kind == Kind::KeyPressed && e.key == 'm')
        AudioManager::Instance()->SetMuted(!AudioManager::Instance()->Muted());
    }
    if (!window.Fullscreen() && !window.Minimized()) windowed = window.WindowSize();

    const auto now = Clock::now();
    if (window.Minimized()) {
      window.WaitForEvent(kIdleWaitMilliseconds);
      last = Clock::now();
      continue;
    }
    if (pause.On()) {
      // The frozen frame under the overlay, drawn again now and then for
      // window managers that lost it (a resize, an uncovered window).
      engine::Pointer::Reset();
      scene.RunSystems(engine::FramePhase::Render, 0.0f);
      window.Present();
      window.WaitForEvent(kIdleWaitMilliseconds);
      last = Clock::now();
      continue;
    }

    const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
    if (stats)
      stats->Record(std::chrono::duration<float>(now - last).count(), session.Loop().LastPhysicsSeconds(),
                    renderer.Stats().drawCalls);
    last = now;
    if (!session.RunFrame(dt)) return kBrokenAssets;
    window.Present();
    // Some displays claim vsync and return at once (virtual ones, some
    // drivers): the frame sleeps out the rest of the display's period. With a
    // real vsync the swap has waited already and this returns at once.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / window.RefreshRate()));
    std::this_thread::sleep_until(now + period);
  }
  RememberWindow(session.Store(), windowed, window.Fullscreen());
  return 0;
}
