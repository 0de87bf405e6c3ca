#include "game/host/WindowPlay.h"

#include <algorithm>
#include <string>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Pointer.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "game/core/AudioManager.h"
#include "game/host/GameSession.h"
#include "game/ui/RunHUD.h"

namespace {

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

bool Plausible(int side) { return side >= kSmallestSide && side <= kLargestSide; }

}  // namespace

WindowPlay::WindowPlay(GameSession& session, engine::Window& window, bool dev)
    : session_(session),
      window_(window),
      renderer_(session.AttachRenderer(window.Dialect())),
      pause_(session.Scene()),
      windowed_(window.Fullscreen() ? glm::ivec2(engine::WindowOptions{}.width, engine::WindowOptions{}.height)
                                    : window.WindowSize()),
      last_(Clock::now()) {
  if (dev) stats_.emplace(session.Scene());
  renderer_.SetSkipUnchangedFrames(true);
  if (const engine::ImageData* icon = engine::Resources::LoadImage("Sprite/Icon")) window.SetIcon(*icon);
}

bool WindowPlay::Step() {
  if (!window_.PollEvents() || session_.ReplayOver()) return false;
  for (const engine::WindowEvent& e : window_.Events()) {
    pause_.OnWindowEvent(e, window_.Minimized());
    if (e.kind == engine::WindowEvent::Kind::Exposed) renderer_.Redraw();
    if (e.kind == engine::WindowEvent::Kind::KeyPressed && e.key == 'm')
      AudioManager::Instance()->SetMuted(!AudioManager::Instance()->Muted());
  }
  if (!window_.Fullscreen() && !window_.Minimized()) windowed_ = window_.WindowSize();

  if (window_.Minimized() || pause_.On()) {
    if (!window_.Minimized()) {
      // The frozen frame under the overlay, drawn when it changed (the
      // overlay came, the window was resized or uncovered).
      engine::Pointer::Reset();
      session_.Scene().RunSystems(engine::FramePhase::Render, 0.0f);
      if (renderer_.Drew()) window_.Present();
    }
    window_.WaitForEvent(kIdleWaitMilliseconds);
    last_ = Clock::now();
    return true;
  }

  const auto now = Clock::now();
  const float elapsed = std::chrono::duration<float>(now - last_).count();
  if (stats_) stats_->Record(elapsed, session_.Loop().LastPhysicsSeconds(), renderer_.Stats().drawCalls);
  last_ = now;
  if (!session_.RunFrame(std::min(elapsed, kLongestFrame))) {
    exitCode_ = kBrokenAssets;
    return false;
  }
  // The run's pause button holds the game as losing the focus does.
  if (RunHUD* hud = RunHUD::Current(); hud && hud->TakePauseRequest()) pause_.Begin();
  // An unchanged picture stays on screen as it is.
  if (renderer_.Drew()) window_.Present();
  // Some displays claim vsync and return at once (virtual ones, some
  // drivers): the frame sleeps out the rest of the display's period. With a
  // real vsync the swap has waited already and this returns at once.
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / window_.RefreshRate()));
  std::this_thread::sleep_until(now + period);
  return true;
}

void WindowPlay::RememberWindow(engine::Settings& settings) const {
  if (Plausible(windowed_.x) && Plausible(windowed_.y)) {
    settings.SetInt(kWidthKey, windowed_.x);
    settings.SetInt(kHeightKey, windowed_.y);
  }
  settings.SetInt(kFullscreenKey, window_.Fullscreen() ? 1 : 0);
}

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

int PlayInWindow(GameSession& session, engine::Window& window, bool dev, const std::function<bool()>& over) {
  WindowPlay play(session, window, dev);
  while (play.Step() && !(over && over())) {
  }
  play.RememberWindow(session.Store());
  return play.ExitCode();
}
