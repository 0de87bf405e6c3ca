/*
 * Runs the game from the command line in one of four ways: a PNG of one moment, play in a window,
 * a bot playing a number of runs, or a stretch of headless frames. Process-wide choices (asset
 * root, seed, language, audio, settings) are applied first, then a graphics context is made if the
 * mode needs one, then the scene and its frame loop. The bot and the demo run are set up before
 * the mode is picked, so they also take effect in a screenshot or a window.
 */
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/render/ContextError.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/settings/Settings.h"
#include "engine/core/SystemLanguage.h"
#include "engine/audio/AudioDevice.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Slider.h"
#include "game/app/Autoplay.h"
#include "game/app/CommandLine.h"
#include "game/app/GameComponents.h"
#include "game/app/GameSystems.h"
#include "game/app/GameTools.h"
#include "game/app/WindowComforts.h"
#include "game/level/SceneManger.h"
#include "game/ui/BootScreenUI.h"
#include "game/ui/GlobalCanvas.h"

namespace {

// A fixed step, so game time does not depend on how fast the machine runs: 60 frames are one
// second.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Counts the object itself plus everything below it: a root with two childless children gives 3.
int CountObjects(const engine::SceneObject& o) {
  int n = 1;
  for (const auto& child : o.Children()) n += CountObjects(*child);
  return n;
}

// Frames of the fixed headless step up to `at`; only the last one is drawn.
int Screenshot(engine::Scene& scene, engine::FrameLoop& loop, engine::OffscreenContext& context,
               const CommandLine& options) {
  // The small subtraction keeps float error from adding a frame to a whole number of steps: 0.5 s
  // is about 30 steps and stays 30, while 0.51 s is 30.6 and becomes 31. A time of 0 still gives
  // one frame, since one has to be drawn.
  const int frames = std::max(1, static_cast<int>(std::ceil(options.screenshotAt / kHeadlessFrameTime - 1e-4f)));
  loop.RunFrames(frames - 1, kHeadlessFrameTime);
  // Joining the scene only now is what leaves the earlier frames undrawn. The last frame must run
  // after this, and the pixels be read after that frame.
  auto& renderer = scene.AddSystem(std::make_unique<engine::Renderer>(scene, context.Dialect()));
  loop.RunFrame(kHeadlessFrameTime);
  std::string error;
  if (!engine::WritePng(context.ReadPixels(), options.screenshot, error)) {
    std::fprintf(stderr, "slabway: %s\n", error.c_str());
    return 1;
  }
  const auto& stats = renderer.Stats();
  std::printf("slabway: wrote %s (%dx%d, the frame at %.2f s: %d draw calls, %d objects, %d triangles)\n",
              options.screenshot.c_str(), context.Width(), context.Height(), engine::Time::SinceStart(),
              stats.drawCalls, stats.objects, stats.triangles);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "slabway: %s\n\n%s", error.c_str(), CommandLine::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (!options->assetsDir.empty()) engine::Resources::SetRoot(options->assetsDir);
  // Seeded before the scene exists, so random draws made while it is built already follow the
  // seed.
  if (options->seed) engine::Random::Seed(*options->seed);
  // Only "zh" selects Chinese; other non-empty values give English, and an empty one leaves the
  // system language alone.
  if (!options->language.empty()) engine::OverrideSystemLanguage(options->language == "zh" ? "ChineseSimplified" : "English");
  RegisterAllComponents();
  if (options->mute) engine::AudioDevice::Open(engine::AudioOutput::Silent);

  auto settings = engine::Settings::Open(options->dataDir.empty() ? engine::Settings::DefaultDataDir()
                                                                  : std::filesystem::path(options->dataDir));
  // The store is declared before the scene and so destroyed after it; it stays current while the
  // scene is torn down.
  engine::Settings::SetCurrent(settings.get());

  // The GL context comes before the scene and outlives it: the scene owns the renderer.
  std::unique_ptr<engine::OffscreenContext> offscreen;
  std::unique_ptr<engine::Window> window;
  try {
    // A screenshot wins over a window and over headless; plain headless leaves both pointers null.
    if (!options->screenshot.empty())
      offscreen = std::make_unique<engine::OffscreenContext>(options->screenshotSize[0], options->screenshotSize[1]);
    else if (!options->headless)
      window = std::make_unique<engine::Window>(RememberedWindowOptions());
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "slabway: %s\n", e.what());
    return 2;
  }

  engine::Scene scene;
  AddGameSystems(scene);
  const engine::SceneFile* main = engine::Resources::LoadScene("Scenes/Main");
  if (!main) return 1;
  main->Instantiate(scene);
  engine::FrameLoop loop(scene);
  Autoplay* bot = nullptr;
  if (options->autoplay) {
    bot = &scene.CreateObject("Autoplay").AddComponent<Autoplay>();
    bot->runsWanted = options->runs;
  }
  if (options->demoRun) {
    // The first frame runs the entry's start-up; then the run starts as the
    // play button would start it, with the boot screen put away.
    loop.RunFrame(kHeadlessFrameTime);
    if (auto* boot = GlobalCanvas::Instance()->FindUI<BootScreenUI>("BootScreenUI", UILayer::Middle)) {
      // Killed before the screen is hidden, so the slider's tween cannot run on behind the demo
      // run.
      if (boot->_slider) engine::TweenRunner::Of(scene).Kill(*boot->_slider);
      boot->Object().SetActive(false);
    }
    SceneManger::Instance()->PlayerAddBrick(GameTools::InitialBrickLevel);
    SceneManger::Instance()->Show();
  }

  try {
    // Both modes return from here, so what follows is headless only. A bot in a windowed game
    // plays on, but its runs are not waited for.
    if (offscreen) return Screenshot(scene, loop, *offscreen, *options);
    if (window) return PlayInWindow(scene, loop, *window, options->dev);
  } catch (const engine::ShaderError& e) {
    std::fprintf(stderr, "slabway: %s\n", e.what());
    return 1;
  }

  // The cap counts game time, not real time: 3 runs allow 90 * 3 + 10 = 280 s.
  if (bot) {
    // A run lasts well under a minute; the cap only stops a bot that got stuck.
    const float cap = 90.0f * static_cast<float>(options->runs) + 10.0f;
    while (!bot->Done() && engine::Time::SinceStart() < cap) loop.RunFrame(kHeadlessFrameTime);
    // The loop also ends at the cap, so the bot is asked again to tell a finished one from a stuck
    // one.
    if (!bot->Done()) {
      std::fprintf(stderr, "slabway: autoplay finished %zu of %d runs in %.0f s of game time\n", bot->report.size(),
                   options->runs, cap);
      return 1;
    }
  } else {
    loop.RunSeconds(options->seconds, kHeadlessFrameTime);
  }
  int objects = 0;
  for (const auto& root : scene.Roots()) objects += CountObjects(*root);
  std::printf("slabway: ran %llu frames (%.2f s of game time), %d objects in the scene\n",
              static_cast<unsigned long long>(engine::Time::FrameCount()), engine::Time::SinceStart(), objects);
  return 0;
}
