// Photographs the screens a player meets around a run, for judging their art together: the main
// screen, the continue screen, the end screen with a tile reached and with none, and the main screen
// after the payout. The game runs headless at 1/60 s frames (seed 1, no ads, no sound); the car is
// put before the finish with a chosen stack, so each ending comes in seconds.
//
//   screen_tour <out dir> [--assets DIR]
//
// Draws offscreen (EGL, no display needed) and writes <out dir>/<shot>.png.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ContextError.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "game/host/GameSession.h"
#include "game/player/Player.h"
#include "tools/SessionDriver.h"

namespace {

constexpr float kFrame = SessionDriver::kFrame;

class Tour {
 public:
  Tour(GameSession& session, engine::OffscreenContext& context, std::filesystem::path out)
      : session_(session), context_(context), out_(std::move(out)), drive_(session, "screen_tour") {}

  bool Run() {
    if (!Wait(3.8f)) return false;
    if (!Shot("main")) return false;

    // A gate empties the stack on the track.
    if (!Tap("MainUI", "PlayBut") || !Wait(1.0f)) return false;
    Car().AddBrick(-Car().BrickSum - 3);
    if (!Wait(1.2f) || !Shot("continue")) return false;
    if (!Tap("ContinueUI", "NoBut") || !Wait(0.7f)) return false;

    // 200 bricks bridge five tiles; one falls short of the first.
    for (const auto& [bricks, name] : {std::pair{200, "end-tile"}, std::pair{1, "end-no-tile"}}) {
      if (!Tap("MainUI", "PlayBut") || !DriveToTheEnd(bricks) || !Wait(1.0f) || !Shot(name)) return false;
      if (!Tap("EndUI", "But") || !Wait(0.7f)) return false;
      if (bricks == 200 && !Shot("main-paid")) return false;
    }
    return true;
  }

 private:
  static Player& Car() { return SessionDriver::Car(); }
  bool Wait(float seconds) { return drive_.Wait(seconds); }
  bool Tap(const char* screen, const char* path) { return drive_.Tap(screen, path) && drive_.Wait(kFrame); }

  // Puts the car just before the finish with `bricks` (the gates cleared out of its way) and runs
  // until the end screen is up.
  bool DriveToTheEnd(int bricks) {
    SessionDriver::PutBeforeTheFinish(bricks, 5.0f);
    const double until = engine::Time::SinceStart() + 30.0;
    while (engine::Time::SinceStart() < until) {
      if (!session_.RunFrame(kFrame)) return false;
      if (SessionDriver::Shown("EndUI")) return true;
    }
    std::fprintf(stderr, "screen_tour: the run did not end\n");
    return false;
  }

  bool Shot(const std::string& name) {
    if (!renderer_) renderer_ = &session_.AttachRenderer(context_.Dialect());
    if (!session_.RunFrame(kFrame)) return false;
    const std::filesystem::path file = out_ / (name + ".png");
    std::string error;
    if (!engine::WritePng(context_.ReadPixels(), file.string(), error)) {
      std::fprintf(stderr, "screen_tour: %s\n", error.c_str());
      return false;
    }
    std::printf("%s (at %.2f s)\n", file.c_str(), engine::Time::SinceStart());
    return true;
  }

  GameSession& session_;
  engine::OffscreenContext& context_;
  std::filesystem::path out_;
  SessionDriver drive_;
  engine::Renderer* renderer_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string assets, language;
  // --help asks for the usage; any other word with a dash is no folder to write into.
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  bool usage = help || argc < 2 || (argc % 2) != 0 || argv[1][0] == '-';
  for (int i = 2; !usage && i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--assets")
      assets = argv[i + 1];
    else if (flag == "--lang" && (std::string(argv[i + 1]) == "en" || std::string(argv[i + 1]) == "zh"))
      language = argv[i + 1];
    else
      usage = true;
  }
  if (usage) {
    std::fprintf(stderr, "usage: screen_tour <out dir> [--assets DIR] [--lang en|zh]\n");
    return help ? 0 : 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  try {
    engine::OffscreenContext context(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    const std::filesystem::path data = out / ".tour-data";
    GameSessionOptions options =
        PictureSessionOptions(data, engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight, assets, language);
    bool toured = false;
    {
      GameSession session(std::move(options));
      if (!session.Boot()) return 2;
      toured = Tour(session, context, out).Run();
    }
    std::filesystem::remove_all(data);
    return toured ? 0 : 1;
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "screen_tour: %s\n", e.what());
    return 2;
  }
}
