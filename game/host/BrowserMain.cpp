// The game in a web page. The browser owns the loop: it calls Frame once per
// display refresh, so everything a frame needs lives on the heap for the page's
// whole life. Start-up waits until the saved progress has been loaded from the
// page's storage; the command line comes from the page's address
// ("?seed=3&autoplay" → --seed 3 --autoplay), put there by the page's script.
// The page pauses the game when it is hidden or loses the focus (slabway_pause);
// a tap resumes, as in a window. Whatever stops the game is shown to the player
// by the page (Module.onGameStopped).
// With ?record the session is recorded as the native game records it, and the
// page's "save recording" button downloads the file; with ?replay the page
// writes the recording the player chose into the page's memory and the game
// plays it, in a data folder of its own, leaving the player's progress alone.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/Transform.h"
#include "engine/input/Pointer.h"
#include "engine/render/ContextError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/settings/PersistentFolder.h"
#include "engine/settings/Settings.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/canvas/UIBase.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTools.h"
#include "game/host/Autoplay.h"
#include "game/host/CommandLine.h"
#include "game/host/GamePause.h"
#include "game/host/GameSession.h"
#include "game/host/Launch.h"
#include "game/host/Recording.h"
#include "game/host/RunReport.h"
#include "game/host/SessionRecording.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/RunHUD.h"

// JavaScript, kept as written.
// clang-format off
// The sound's audio contexts (emscripten's OpenAL keeps one per context) are
// suspended while the game is paused. A phone lets a page start its sound only
// inside an activating event (touchend, pointerup, click, keydown; touchstart
// is not one), so every such event resumes a context that is not running: the
// first tap starts the sound, and the tap that ends a pause brings it back.
EM_JS(void, slabway_suspend_audio, (), {
  if (typeof AL === "undefined") return;
  for (const id in AL.contexts) {
    const context = AL.contexts[id];
    if (context && context.audioCtx && context.audioCtx.state === "running") context.audioCtx.suspend();
  }
});

EM_JS(void, slabway_listen_for_audio_unlock, (), {
  const resume = function() {
    if (typeof AL === "undefined") return;
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state !== "running") context.audioCtx.resume();
    }
  };
  for (const type of ["touchend", "pointerup", "click", "keydown"])
    document.addEventListener(type, resume, {capture : true, passive : true});
});

EM_JS(void, slabway_mark_paused, (int paused), { Module.slabwayPaused = paused !== 0; });

EM_JS(void, slabway_report_stop, (const char* why), {
  if (Module.onGameStopped) Module.onGameStopped(UTF8ToString(why));
});

// A recording that cannot be played: the reason, as the native game prints it.
EM_JS(void, slabway_report_replay_refused, (const char* why), {
  if (Module.onReplayRefused) Module.onReplayRefused(UTF8ToString(why));
});

EM_JS(void, slabway_report_replay_over, (), {
  if (Module.onReplayOver) Module.onReplayOver();
});

// The recording's bytes, copied out of the game's memory, for the page to offer as a download.
EM_JS(void, slabway_hand_recording, (const char* name, const char* bytes, int size), {
  if (Module.onRecordingSaved) Module.onRecordingSaved(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace {

using Clock = std::chrono::steady_clock;
// A frame that took longer (a background tab) advances the game by this much only.
constexpr float kLongestFrame = 0.1f;
// A replay's data folder: in the page's memory only, never the player's stored progress.
constexpr const char* kReplayFolder = "/slabway-replay";
// Recorded frames a replay may play per frame the page draws (fast-forward).
constexpr int kFastestReplay = 64;

struct BrowserGame {
  CommandLine options;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<GameSession> session;
  Clock::time_point last;
  // The "tap to resume" hold: the page hidden or unfocused, or the run's pause button.
  std::optional<GamePause> pause;
  bool stopped = false;
  bool contextLost = false;  // the page's WebGL context is gone until the page reloads
  long frames = 0;           // frames drawn; after the first the start-up sequence has made the managers
  // ?record: this session, frame by frame, until the page is closed.
  std::optional<Recording> recording;
  // ?replay: the recording being played, how many of its frames play per frame drawn, and whether it is over.
  std::optional<Recording> replay;
  int replaySpeed = 1;
  bool replayOver = false;
  engine::Renderer* renderer = nullptr;  // the session's
  // The run lines, from the bot's report or the reporter in its place.
  const RunReport* report = nullptr;
};

BrowserGame* gGame = nullptr;

void Stop(BrowserGame& game, const std::string& why) {
  std::fprintf(stderr, "slabway: %s\n", why.c_str());
  game.stopped = true;
  emscripten_cancel_main_loop();
  slabway_report_stop(why.c_str());
}

// The canvas holds the recorded screen's pixels while a replay plays; the page scales it to fit.
void FitCanvasTo(glm::ivec2 screen) {
  int width = 0, height = 0;
  emscripten_get_canvas_element_size("#canvas", &width, &height);
  if (width != screen.x || height != screen.y) emscripten_set_canvas_element_size("#canvas", screen.x, screen.y);
}

void SetPaused(BrowserGame& game, bool paused) {
  if (!game.pause || game.pause->On() == paused) return;
  if (paused) {
    game.pause->Begin();
    slabway_suspend_audio();
  } else {
    game.pause->End();
  }
  slabway_mark_paused(paused ? 1 : 0);
}

// The first frames wait for the saved progress; then the game starts.
// A replay's data folder is in memory and ready at once.
bool Start(BrowserGame& game) {
  if (!game.replay && !engine::PersistentFolder::Ready()) return false;
  const std::filesystem::path dataDir = DataFolderFor(game.options);
  std::unique_ptr<engine::Settings> store = engine::Settings::Open(dataDir);
  const glm::ivec2 screen = game.replay ? game.replay->screen : game.window->DrawableSize();
  if (!game.options.record.empty()) game.recording.emplace(BeginRecording(game.options, *store, dataDir, screen));
  GameSessionOptions sessionOptions = SessionOptionsFor(game.options, std::move(store));
  sessionOptions.screenWidth = screen.x;
  sessionOptions.screenHeight = screen.y;
  game.session = std::make_unique<GameSession>(std::move(sessionOptions));
  game.renderer = &game.session->AttachRenderer(game.window->Dialect());
  if (game.recording) game.session->RecordInto(&*game.recording);
  if (game.replay) game.session->ReplayFrom(&*game.replay);
  if (!game.session->Boot()) {
    Stop(game, "the main scene could not be loaded");
    return false;
  }
  if (Autoplay* bot = AddAutoplay(*game.session, game.options))
    game.report = &bot->report;
  else
    game.report = &game.session->Scene().CreateObject("RunReport").AddComponent<RunReporter>().report;
  game.pause.emplace(game.session->Scene());
  game.last = Clock::now();
  return true;
}

void Frame(void* arg) {
  auto& game = *static_cast<BrowserGame*>(arg);
  if (game.stopped || game.contextLost) return;
  if (!game.session && !Start(game)) return;
  game.window->PollEvents();
  for (const engine::WindowEvent& e : game.window->Events()) {
    // The page's sound starts locked; the player's first tap or key lets it play.
    if (e.kind == engine::WindowEvent::Kind::PointerReleased || e.kind == engine::WindowEvent::Kind::KeyPressed)
      if (!engine::AudioDevice::Unlocked()) engine::AudioDevice::Unlock();
    // M mutes and unmutes, remembered, as in a window.
    if (e.kind == engine::WindowEvent::Kind::KeyPressed && e.key == 'm' && game.frames > 0)
      AudioManager::Instance()->SetMuted(!AudioManager::Instance()->Muted());
    if (game.pause->On() && (e.kind == engine::WindowEvent::Kind::PointerReleased ||
                             (e.kind == engine::WindowEvent::Kind::KeyPressed && e.key != 'm')))
      SetPaused(game, false);
    else if (e.kind == engine::WindowEvent::Kind::Background || e.kind == engine::WindowEvent::Kind::FocusLost)
      SetPaused(game, true);
  }
  if (game.pause->On()) {
    // The frozen frame under the "tap to resume" overlay.
    engine::Pointer::Reset();
    game.session->Scene().RunSystems(engine::FramePhase::Render, 0.0f);
    game.window->Present();
    ++game.frames;
    game.last = Clock::now();
    engine::PersistentFolder::Sync();
    return;
  }
  const auto now = Clock::now();
  const float dt = std::min(std::chrono::duration<float>(now - game.last).count(), kLongestFrame);
  game.last = now;
  if (game.replay) FitCanvasTo(game.replay->screen);
  try {
    // A replay takes its time steps from the recording, one or (fast-forwarded) more a frame
    // drawn; only the last of them is drawn.
    const int steps = game.replay ? game.replaySpeed : 1;
    for (int i = 0; i < steps && !game.session->ReplayOver(); ++i) {
      game.renderer->SetHeld(i + 1 < steps && game.replay->frames.size() - game.session->Replayed() > 1);
      if (!game.session->RunFrame(dt)) return Stop(game, "a required asset is broken (see the error above)");
    }
    game.renderer->SetHeld(false);
  } catch (const std::exception& e) {
    return Stop(game, e.what());
  }
  if (game.replay && game.session->ReplayOver() && !game.replayOver) {
    game.replayOver = true;
    std::printf("slabway: replayed %zu frames (%.2f s)\n", game.replay->frames.size(), game.replay->Seconds());
    std::fflush(stdout);
    slabway_report_replay_over();
  }
  if (RunHUD* hud = RunHUD::Current(); hud && hud->TakePauseRequest()) SetPaused(game, true);
  game.window->Present();
  if (game.frames++ == 0) {
    EM_ASM({
      if (Module.onGameStarted) Module.onGameStarted();
    });
  }
  engine::PersistentFolder::Sync();
}

// A hidden page runs no frames, so the game stands; its sounds hold with it, as a paused game's do.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (!gGame || !gGame->session || gGame->frames == 0 || gGame->stopped) return EM_FALSE;
  if (AudioManager* audio = AudioManager::Instance(); audio && audio->mixerGroup) {
    if (event->hidden)
      audio->mixerGroup->Pause();
    else if (!gGame->pause || !gGame->pause->On())  // a paused game's sounds wait for the tap
      audio->mixerGroup->Resume();
  }
  return EM_FALSE;
}

}  // namespace

/// The page hid the game (another tab, the phone's home screen) or took its
/// focus: the run holds behind the "tap to resume" overlay, the sound stops.
extern "C" EMSCRIPTEN_KEEPALIVE void slabway_pause() {
  if (gGame) SetPaused(*gGame, true);
}

/// The page's WebGL context was lost: no frame runs until the page reloads
/// with a new one (the progress is saved as it is made).
extern "C" EMSCRIPTEN_KEEPALIVE void slabway_context_lost() {
  if (!gGame) return;
  SetPaused(*gGame, true);
  gGame->contextLost = true;
}

/// The page's view of the game, as JSON: frames drawn, whether the progress is
/// all in the page's storage, the language (the browser's), coins, level,
/// bricks, the car's steering offset, whether a run is under way, the screens
/// open and where the play and brick upgrade buttons are (canvas pixels from
/// the top-left), whether the game is paused, whether the page's sound has been let play, the music
/// is on and M muted it. For the page's own scripts and the browser tests.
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
    bool music = false;
    for (const Sound& sound : AudioManager::Instance()->sounds)
      if (sound.name == "BG" && sound.source) music = sound.source->IsPlaying();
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
             {"paused", gGame->pause && gGame->pause->On()},
             {"screens", open},
             {"audioUnlocked", engine::AudioDevice::Unlocked()},
             {"music", music},
             {"muted", AudioManager::Instance()->Muted()},
             {"play", play},
             {"brickUpgrade", brickUpgrade}};
  }
  // What a finished run printed, and how far a replay is; before the first frame too.
  if (gGame && gGame->report) state["runLines"] = gGame->report->Lines();
  if (gGame && gGame->replay)
    state["replay"] = {{"frames", gGame->replay->frames.size()},
                       {"seconds", gGame->replay->Seconds()},
                       {"speed", gGame->replaySpeed},
                       {"over", gGame->replayOver}};
  if (gGame && gGame->recording) state["recordedFrames"] = gGame->recording->frames.size();
  text = state.dump();
  return text.c_str();
}

/// Lets the page's sound out; for the page's own tap and key handlers (a phone's browser lets it
/// only from inside one). The game also asks after every tap or key it sees.
extern "C" EMSCRIPTEN_KEEPALIVE void slabway_unlock_audio() { engine::AudioDevice::Unlock(); }

/// ?record: hands the page the recording of the session so far (Module.onRecordingSaved), in the
/// file format the native game writes; the page offers it as a download. False before the game started.
extern "C" EMSCRIPTEN_KEEPALIVE int slabway_save_recording() {
  if (!gGame || !gGame->recording) return 0;
  const std::string bytes = gGame->recording->Encode();
  slabway_hand_recording(std::filesystem::path(gGame->options.record).filename().string().c_str(), bytes.data(),
                         static_cast<int>(bytes.size()));
  return 1;
}

/// ?replay: how many recorded frames play per frame drawn (1 is the recorded pace); returns the speed taken.
extern "C" EMSCRIPTEN_KEEPALIVE int slabway_replay_speed(int speed) {
  if (!gGame) return 0;
  gGame->replaySpeed = std::clamp(speed, 1, kFastestReplay);
  return gGame->replaySpeed;
}

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "slabway: %s\n", error.c_str());
    slabway_report_stop(error.c_str());
    return 2;
  }
  engine::Log::SetEchoToStderr(true);
  auto* game = new BrowserGame;  // lives as long as the page
  game->options = *options;
  gGame = game;
  if (!options->replay.empty()) {
    // The page wrote the chosen file into its memory. A replay never mounts the stored progress.
    game->replay = Recording::Load(options->replay, error);
    std::error_code ec;
    std::filesystem::create_directories(kReplayFolder, ec);
    if (!game->replay || !PrepareReplay(*game->replay, game->options, kReplayFolder, error)) {
      std::fprintf(stderr, "slabway: %s\n", error.c_str());
      game->stopped = true;
      slabway_report_replay_refused(error.c_str());
      return 2;
    }
  } else {
    engine::PersistentFolder::Mount(DataFolderFor(*options));
  }
  // The GL context is made while the browser loads the saved progress.
  // At two device pixels per CSS pixel or more (the page draws at most two)
  // edges are fine without multisampling, which there would cost a phone's GPU
  // four times the pixels.
  engine::WindowOptions windowOptions;
  windowOptions.samples = emscripten_get_device_pixel_ratio() >= 2.0 ? 0 : 4;
  try {
    game->window = std::make_unique<engine::Window>(windowOptions);
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "slabway: %s\n", e.what());
    slabway_report_stop(e.what());
    return 1;
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
  slabway_listen_for_audio_unlock();
  // 0 frames a second: the browser's own rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(Frame, game, 0, false);
  return 0;
}
