// The game in a web page. The browser owns the loop: it calls Frame once per
// display refresh, so everything a frame needs lives on the heap for the page's
// whole life. Start-up waits until the saved progress has been loaded from the
// page's storage; the command line comes from the page's address
// ("?seed=3&autoplay" → --seed 3 --autoplay), put there by the page's script.

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/Transform.h"
#include "engine/render/ContextError.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderError.h"
#include "engine/render/Window.h"
#include "engine/settings/PersistentFolder.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/canvas/UIBase.h"
#include "game/core/GameTools.h"
#include "game/host/CommandLine.h"
#include "game/host/GamePause.h"
#include "game/host/GameSession.h"
#include "game/host/Launch.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/RunHUD.h"

namespace {

using Clock = std::chrono::steady_clock;
// A frame that took longer (a background tab) advances the game by this much only.
constexpr float kLongestFrame = 0.1f;

struct BrowserGame {
  CommandLine options;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<GameSession> session;
  // The run's pause button holds the game as on a desktop; the page does not pause on its own.
  std::unique_ptr<GamePause> pause;
  Clock::time_point last;
  bool stopped = false;
  long frames = 0;  // frames drawn; after the first the start-up sequence has made the managers
};

BrowserGame* gGame = nullptr;

void Stop(BrowserGame& game, const std::string& why) {
  std::fprintf(stderr, "slabway: %s\n", why.c_str());
  game.stopped = true;
  emscripten_cancel_main_loop();
}

// The first frames wait for the saved progress; then the game starts.
bool Start(BrowserGame& game) {
  if (!engine::PersistentFolder::Ready()) return false;
  game.session = std::make_unique<GameSession>(SessionOptionsFor(game.options));
  game.session->AttachRenderer(game.window->Dialect());
  if (!game.session->Boot()) {
    Stop(game, "the main scene could not be loaded");
    return false;
  }
  AddAutoplay(*game.session, game.options);
  game.pause = std::make_unique<GamePause>(game.session->Scene());
  game.last = Clock::now();
  return true;
}

void Frame(void* arg) {
  auto& game = *static_cast<BrowserGame*>(arg);
  if (game.stopped) return;
  if (!game.session && !Start(game)) return;
  game.window->PollEvents();
  if (game.pause->On()) {
    for (const engine::WindowEvent& e : game.window->Events())
      if (e.kind == engine::WindowEvent::Kind::PointerReleased || e.kind == engine::WindowEvent::Kind::KeyPressed)
        game.pause->End();
  }
  if (game.pause->On()) {
    // The frozen frame under the overlay; no game time passes.
    game.session->Scene().RunSystems(engine::FramePhase::Render, 0.0f);
    game.window->Present();
    game.last = Clock::now();
    return;
  }
  const auto now = Clock::now();
  const float dt = std::min(std::chrono::duration<float>(now - game.last).count(), kLongestFrame);
  game.last = now;
  try {
    if (!game.session->RunFrame(dt)) return Stop(game, "a required asset is broken (see the error above)");
  } catch (const engine::ShaderError& e) {
    return Stop(game, e.what());
  }
  if (RunHUD* hud = RunHUD::Current(); hud && hud->TakePauseRequest()) game.pause->Begin();
  game.window->Present();
  if (game.frames++ == 0) {
    EM_ASM({
      if (Module.onGameStarted) Module.onGameStarted();
    });
  }
  engine::PersistentFolder::Sync();
}

}  // namespace

/// The page's view of the game, as JSON: frames drawn, whether the progress is
/// all in the page's storage, the language (the browser's), coins, level,
/// bricks, the car's steering offset, whether a run is under way, the screens
/// open and where the play and brick upgrade buttons are (canvas pixels from
/// the top-left). For the page's own scripts and the browser tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slabway_state() {
  static std::string text;
  nlohmann::json state = {{"started", false}};
  if (gGame && gGame->frames > 0 && !gGame->stopped) {
    auto* canvas = GlobalCanvas::Instance();
    // A widget's centre in canvas pixels from the top-left; (-1, -1) when it is not there.
    auto centre = [&](const UIBase& screen, const char* path) {
      const engine::Transform* widget = screen.Object().GetTransform().Find(path);
      if (!widget) return nlohmann::json::array({-1, -1});
      const glm::vec2 at = canvas->WidgetScreenCenter(widget->Object());
      return nlohmann::json::array({at.x, static_cast<float>(engine::Screen::Height()) - at.y});
    };
    auto open = nlohmann::json::array();
    nlohmann::json play = {-1, -1}, brickUpgrade = {-1, -1};
    for (const auto& [name, screen] : canvas->Screens) {
      if (!screen || !screen->Object().ActiveInHierarchy()) continue;
      open.push_back(name);
      if (name == "MainUI") {
        play = centre(*screen, "PlayBut");
        brickUpgrade = centre(*screen, "InitialBrick");
      }
    }
    const Player* car = SceneManger::Instance()->Player;
    const engine::Transform* model = car ? car->Model() : nullptr;
    state = {{"started", true},
             {"frame", gGame->frames},
             {"saved", engine::PersistentFolder::Saved()},
             {"language", engine::SystemLanguage()},
             {"coins", static_cast<int>(GameTools::Coin)},
             {"level", static_cast<int>(GameTools::Level)},
             {"brickPrice", static_cast<int>(GameTools::InitialBrickCoin)},
             {"bricks", car ? car->BrickSum : 0},
             {"carX", model ? model->Position().x : 0.0f},
             {"running", car && car->IsPlay},
             {"screens", open},
             {"play", play},
             {"brickUpgrade", brickUpgrade}};
  }
  text = state.dump();
  return text.c_str();
}

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "slabway: %s\n", error.c_str());
    return 2;
  }
  engine::Log::SetEchoToStderr(true);
  auto* game = new BrowserGame;  // lives as long as the page
  game->options = *options;
  gGame = game;
  engine::PersistentFolder::Mount(DataFolderFor(*options));
  // The GL context is made while the browser loads the saved progress.
  try {
    game->window = std::make_unique<engine::Window>();
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "slabway: %s\n", e.what());
    return 1;
  }
  // 0 frames a second: the browser's own rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(Frame, game, 0, false);
  return 0;
}
