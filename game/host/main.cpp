#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/Time.h"
#include "engine/render/ContextError.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderError.h"
#include "engine/render/Window.h"
#include "engine/settings/DataFolderLock.h"
#include "engine/settings/Settings.h"
#include "game/host/Autoplay.h"
#include "game/host/CommandLine.h"
#include "game/host/GameSession.h"
#include "game/host/Launch.h"
#include "game/host/RunReport.h"
#include "game/host/SessionRecording.h"
#include "game/host/WindowPlay.h"

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// Exit codes: a failure while running (no display, no GL, the data folder in use) is 1; a bad
// command line, a recording that cannot be replayed, and a game stopped because an asset it
// needs is broken (the error was logged), 2.
constexpr int kRuntimeFailure = 1;
constexpr int kUsageError = 2;
constexpr int kBrokenAssets = 2;

// The recording of this session, written when the session is over however it ends.
struct RecordingFile {
  RecordingFile(std::string file, Recording recording) : file(std::move(file)), recording(std::move(recording)) {}
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  std::string file;
  Recording recording;
  ~RecordingFile() {
    std::string error;
    if (!recording.Save(file, error)) {
      std::fprintf(stderr, "slabway: the recording was not written: %s\n", error.c_str());
      return;
    }
    std::printf("slabway: recorded %zu frames (%.2f s) to %s\n", recording.frames.size(), recording.Seconds(),
                file.c_str());
  }
};

// A replay's own data folder, gone when the replay is.
struct ScratchFolder {
  std::filesystem::path path;
  ~ScratchFolder() { Remove(); }
  void Remove() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
    path.clear();
  }
};

// A window the size of the recorded screen.
engine::WindowOptions ReplayWindow(const Recording& replay) {
  engine::WindowOptions window;
  window.title = "Slabway (replay)";
  window.width = replay.screen.x;
  window.height = replay.screen.y;
  return window;
}

// Headless frames until the recording has been played whole; false once an asset turned out broken.
bool RunReplay(GameSession& session) {
  while (!session.ReplayOver())
    if (!session.RunFrame(kHeadlessFrameTime)) return false;
  return true;
}

int CountObjects(const engine::SceneObject& o) {
  int n = 1;
  for (const auto& child : o.Children()) n += CountObjects(*child);
  return n;
}

// Frames of the fixed headless step up to `at`; only the last one is drawn.
int Screenshot(GameSession& session, engine::OffscreenContext& context, const CommandLine& options,
               const Recording* replay) {
  int frames = std::max(1, engine::FrameLoop::FramesFor(options.screenshotAt, kHeadlessFrameTime));
  if (replay) {
    // The recorded frames up to the one that brings the game's clock to `at`.
    float clock = 0.0f;
    frames = 0;
    while (frames < static_cast<int>(replay->frames.size()) && (frames == 0 || clock < options.screenshotAt))
      clock += replay->frames[static_cast<size_t>(frames++)].dt;
    if (clock < options.screenshotAt && frames == static_cast<int>(replay->frames.size())) {
      std::fprintf(stderr, "slabway: --at %g is past the end of the recording %s, which ends at %.2f s\n",
                   static_cast<double>(options.screenshotAt), options.replay.c_str(), static_cast<double>(clock));
      return kUsageError;
    }
  }
  for (int i = 1; i < frames; ++i)
    if (!session.RunFrame(kHeadlessFrameTime)) return kBrokenAssets;
  auto& renderer = session.AttachRenderer(context.Dialect());
  if (!session.RunFrame(kHeadlessFrameTime)) return kBrokenAssets;
  std::string error;
  if (!engine::WritePng(context.ReadPixels(), options.screenshot, error)) {
    std::fprintf(stderr, "slabway: %s\n", error.c_str());
    return kRuntimeFailure;
  }
  const auto& stats = renderer.Stats();
  std::printf("slabway: wrote %s (%dx%d, the frame at %.2f s: %d draw calls, %d objects, %d triangles)\n",
              options.screenshot.c_str(), context.Width(), context.Height(), engine::Time::SinceStart(),
              stats.drawCalls, stats.objects, stats.triangles);
  return 0;
}

// Headless frames for `seconds` of game time; a long run says how far it is
// every ten minutes of game time. False once an asset turned out broken.
bool RunHeadless(GameSession& session, float seconds) {
  constexpr float kReportEvery = 600.0f;
  const int perReport = engine::FrameLoop::FramesFor(kReportEvery, kHeadlessFrameTime);
  const int frames = engine::FrameLoop::FramesFor(seconds, kHeadlessFrameTime);
  for (int i = 1; i <= frames; ++i) {
    if (!session.RunFrame(kHeadlessFrameTime)) return false;
    if (i % perReport == 0 && i < frames) {
      std::printf("slabway: %.0f of %.0f s of game time\n", static_cast<double>(i / perReport) * kReportEvery,
                  static_cast<double>(seconds));
      std::fflush(stdout);
    }
  }
  return true;
}

// The process's resident memory in MiB, or -1 where /proc cannot tell.
double ResidentMiB() {
  long pages = -1, resident = -1;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(statm);
  }
  return resident < 0 ? -1.0 : static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// One line for a finished run: memory, and the wall time its frames took (sorted here).
void PrintRunStats(size_t run, std::vector<double>& frameMs) {
  if (frameMs.empty()) return;
  std::sort(frameMs.begin(), frameMs.end());
  const auto at = [&](double share) {
    return frameMs[static_cast<size_t>(share * static_cast<double>(frameMs.size() - 1))];
  };
  std::printf("stats: run %zu: rss %.1f MiB, %zu frames, frame median %.3f ms, p99 %.3f ms, max %.3f ms\n", run,
              ResidentMiB(), frameMs.size(), at(0.5), at(0.99), frameMs.back());
  std::fflush(stdout);
  frameMs.clear();
}

// Autoplayed runs until the bot has played them all; false once an asset turned out broken.
bool RunAutoplay(GameSession& session, Autoplay& bot, const CommandLine& options) {
  using Clock = std::chrono::steady_clock;
  // A run lasts well under a minute: the bot is stuck once 90 s of game time pass with no run
  // finished and nothing stored (a purchase on the main screen is progress too, and a player
  // with a fortune buys for minutes).
  constexpr double kStuckAfter = 90.0;
  const engine::Settings& store = engine::Settings::Current();
  double lastProgress = 0.0;
  size_t runsSeen = 0;
  unsigned long long writesSeen = store.WriteCount();
  std::vector<double> frameMs;
  frameMs.reserve(8192);
  size_t reported = 0;
  while (!bot.Done() && engine::Time::SinceStart() - lastProgress < kStuckAfter) {
    const auto start = Clock::now();
    if (!session.RunFrame(kHeadlessFrameTime)) return false;
    if (bot.report.Lines().size() != runsSeen || store.WriteCount() != writesSeen) {
      runsSeen = bot.report.Lines().size();
      writesSeen = store.WriteCount();
      lastProgress = engine::Time::SinceStart();
    }
    if (!options.stats) continue;
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (bot.report.Lines().size() > reported) PrintRunStats(reported = bot.report.Lines().size(), frameMs);
  }
  if (!bot.Done())
    std::fprintf(stderr, "slabway: autoplay finished %zu of %d runs in %.0f s of game time (stuck for %.0f s)\n",
                 bot.report.Lines().size(), options.runs, engine::Time::SinceStart(), kStuckAfter);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "slabway: %s\n\n%s", error.c_str(), CommandLine::Usage().c_str());
    return kUsageError;
  }
  if (options->help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("%s\n", CommandLine::Version().c_str());
    return 0;
  }
  // A replay plays in a data folder of its own, made from the recording.
  std::optional<Recording> replay;
  ScratchFolder scratch;
  if (!options->replay.empty()) {
    replay = Recording::Load(options->replay, error);
    char folder[] = "/tmp/slabway-replay-XXXXXX";
    if (replay && !mkdtemp(folder)) error = std::string("cannot make a folder for the replay: ") + std::strerror(errno);
    if (replay && !error.empty()) replay.reset();
    if (replay) scratch.path = folder;
    if (!replay || !PrepareReplay(*replay, *options, scratch.path, error)) {
      std::fprintf(stderr, "slabway: %s\n", error.c_str());
      return kUsageError;
    }
  }
  const std::filesystem::path dataDir = DataFolderFor(*options);
  // One game per data folder: a second one would make every frame of the first wait on its writes.
  std::string lockError;
  auto dataLock = engine::DataFolderLock::Acquire(dataDir, lockError);
  if (!dataLock) {
    std::fprintf(stderr, "slabway: %s\n", lockError.c_str());
    return kRuntimeFailure;
  }
  std::unique_ptr<engine::Settings> settings = engine::Settings::Open(dataDir);
  // The GL context comes before the scene and outlives it: the scene owns the renderer.
  std::unique_ptr<engine::OffscreenContext> offscreen;
  std::unique_ptr<engine::Window> window;
  try {
    if (!options->screenshot.empty())
      offscreen =
          replay ? std::make_unique<engine::OffscreenContext>(replay->screen.x, replay->screen.y)
                 : std::make_unique<engine::OffscreenContext>(options->screenshotSize[0], options->screenshotSize[1]);
    else if (!options->headless)
      window = std::make_unique<engine::Window>(replay ? ReplayWindow(*replay) : RememberedWindowOptions(*settings));
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "slabway: %s\n", e.what());
    return kRuntimeFailure;
  }

  std::optional<RecordingFile> record;
  if (!options->record.empty()) {
    const glm::ivec2 screen = offscreen ? glm::ivec2(offscreen->Width(), offscreen->Height())
                              : window  ? window->DrawableSize()
                                        : glm::ivec2(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    record.emplace(options->record, BeginRecording(*options, *settings, dataDir, screen));
  }
  GameSessionOptions sessionOptions = SessionOptionsFor(*options, std::move(settings));
  if (replay) {
    sessionOptions.screenWidth = replay->screen.x;
    sessionOptions.screenHeight = replay->screen.y;
  } else if (offscreen) {
    sessionOptions.screenWidth = offscreen->Width();
    sessionOptions.screenHeight = offscreen->Height();
  } else if (window) {
    sessionOptions.screenWidth = window->DrawableSize().x;
    sessionOptions.screenHeight = window->DrawableSize().y;
  }
  // Headless, nothing is ever drawn: what only shows is skipped unless asked for.
  sessionOptions.looksShown = window || offscreen || options->fullSimulation;
  GameSession session(std::move(sessionOptions));
  if (record) session.RecordInto(&record->recording);
  if (replay) session.ReplayFrom(&*replay);
  if (!session.Boot()) return kBrokenAssets;
  engine::Scene& scene = session.Scene();
  Autoplay* bot = AddAutoplay(session, *options);
  // Without the bot (which has its own), the runs' lines come from a reporter in its place.
  if (!bot) session.Scene().CreateObject("RunReport").AddComponent<RunReporter>();
  if (options->demoRun) {
    // The first frame runs the entry's start-up; then the run starts.
    if (!session.RunFrame(kHeadlessFrameTime)) return kBrokenAssets;
    session.StartRun();
  }

  try {
    if (offscreen) return Screenshot(session, *offscreen, *options, replay ? &*replay : nullptr);
    if (window) return PlayInWindow(session, *window, options->dev, [bot] { return bot && bot->Done(); });
  } catch (const engine::ShaderError& e) {
    std::fprintf(stderr, "slabway: %s\n", e.what());
    return kRuntimeFailure;
  }

  if (replay) {
    if (!RunReplay(session)) return kBrokenAssets;
  } else if (bot) {
    if (!RunAutoplay(session, *bot, *options)) return kBrokenAssets;
    if (!bot->Done()) return kRuntimeFailure;
  } else {
    if (!RunHeadless(session, options->seconds)) return kBrokenAssets;
  }
  int objects = 0;
  for (const auto& root : scene.Roots()) objects += CountObjects(*root);
  std::printf("slabway: ran %llu frames (%.2f s of game time), %d objects in the scene\n",
              static_cast<unsigned long long>(engine::Time::FrameCount()), engine::Time::SinceStart(), objects);
  // Tearing the scene down object by object is most of the time a short run
  // takes after its last frame; the operating system frees it all at once.
  session.FinishForExit();
  // What the destructors would do that the fast exit skips: the recording written, the replay's folder gone.
  record.reset();
  scratch.Remove();
  std::fflush(nullptr);
  std::_Exit(0);
}
