// Films the moments of a run as frame sequences, for judging motion as a player sees it: main →
// run with the first-run hint, a gate passed, the bridge, the jump and landing, the end screen
// and COLLECT, the ×10 cast and its jackpot, the fall and its "try again" screen. The game runs
// at 1/60 s frames (seed 1, no ads, no sound); the car is put where each moment comes soon.
//
//   moment_frames <out dir> [--assets DIR] [--lang en|zh] [--size WxH] [--single] [--every N]
//
// Writes <out dir>/<moment>/<frame>.png (every Nth frame, default 4: 15 a second), or with
// --single one picture a moment, <out dir>/<moment>.png, at its fullest. Draws offscreen (EGL).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/render/ContextError.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/host/GameSession.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tools/SessionDriver.h"

namespace {

constexpr float kFrame = SessionDriver::kFrame;

struct Options {
  std::filesystem::path out;
  std::string assets, language;
  int width = 540, height = 960;
  int every = 4;
  bool single = false;
};

class Film {
 public:
  Film(GameSession& session, engine::OffscreenContext& context, const Options& options)
      : session_(session), context_(context), options_(options), drive_(session, "moment_frames") {}

  bool Run() {
    renderer_ = &session_.AttachRenderer(context_.Dialect());
    if (!Wait(3.8f)) return false;
    // Main → run: the main screen's pieces, PLAY, the HUD arriving and the hand of the first run.
    if (!Record("main-idle", 1.4f)) return false;
    if (!Tap("MainUI", "PlayBut") || !Record("main-to-run", 1.0f) || !Record("first-run-hint", 1.6f)) return false;
    if (!Drag() || !Record("hint-dismissed", 0.4f)) return false;
    if (!GatePass()) return false;
    // Enough bricks for five tiles: the bridge, the jump and the landing, the end screen, COLLECT.
    if (!Finish(200, "bridge", "jump", "landing") || !Record("end-screen", 1.4f)) return false;
    if (!Tap("EndUI", "But") || !Record("collect", 1.3f)) return false;
    // The tenth tile with bricks to spare: the cast and the jackpot.
    if (!Tap("MainUI", "PlayBut") || !Finish(2000, "cast", "cast", "cast") || !Record("jackpot", 1.4f)) return false;
    if (!Tap("EndUI", "But") || !Wait(1.5f)) return false;
    // One brick: into the water before the first tile, and the screen of a miss.
    if (!Tap("MainUI", "PlayBut") || !Finish(1, "fall", "fall", "fall") || !Record("try-again", 1.2f)) return false;
    return true;
  }

 private:
  static Player& Car() { return SessionDriver::Car(); }
  bool Wait(float seconds) { return drive_.Wait(seconds); }
  bool Tap(const char* screen, const char* path) { return drive_.Tap(screen, path); }
  static bool Shown(const char* screen) { return SessionDriver::Shown(screen); }

  // One frame, its draw calls counted towards the moment's most.
  bool Frame() {
    if (!session_.RunFrame(kFrame)) return false;
    mostDrawCalls_ = std::max(mostDrawCalls_, renderer_->Stats().drawCalls);
    return true;
  }

  // The moment's most draw calls in a frame, printed as it ends.
  void Report(const std::string& moment) {
    std::printf("%-16s most draw calls in a frame: %d\n", moment.c_str(), mostDrawCalls_);
    mostDrawCalls_ = 0;
  }

  // A finger dragged a little to the right and let go, as a player's first steer.
  bool Drag() {
    const glm::vec2 from = glm::vec2(engine::Screen::Size()) * glm::vec2(0.5f, 0.7f);
    engine::Pointer::Queue({engine::PointerEvent::Kind::Down, from});
    for (int i = 1; i <= 6; ++i) {
      engine::Pointer::Queue({engine::PointerEvent::Kind::Move, from + glm::vec2(6.0f * static_cast<float>(i), 0)});
      if (!session_.RunFrame(kFrame)) return false;
    }
    engine::Pointer::Queue({engine::PointerEvent::Kind::Up, from + glm::vec2(36, 0)});
    return session_.RunFrame(kFrame);
  }

  // The car set just before the nearest gate ahead and in line with it.
  bool GatePass() {
    SceneManger* manager = SceneManger::Instance();
    const float z = Car().GetTransform().Position().z;
    ItemScript* next = nullptr;
    for (ItemScript* gate : manager->itemScripts)
      if (gate->Armed() && gate->GetTransform().Position().z > z + 20.0f &&
          (!next || gate->GetTransform().Position().z < next->GetTransform().Position().z) &&
          (gate->Kind() == ItemEnum::Add || gate->Kind() == ItemEnum::Multiplication))
        next = gate;
    if (!next) {
      std::fprintf(stderr, "moment_frames: no good gate ahead\n");
      return false;
    }
    const glm::vec3 gate = next->GetTransform().Position();
    Car().GetTransform().SetPosition(
        {Car().GetTransform().Position().x, Car().GetTransform().Position().y, gate.z - 30.0f});
    // The model (the first child of "Car") is what steers sideways.
    engine::Transform* car = Car().GetTransform().Find("Car");
    if (engine::Transform* model = car ? car->Child(0) : nullptr)
      model->SetPosition({gate.x, model->Position().y, model->Position().z});
    return Record("gate-pass", 1.3f);
  }

  // From just before the finish with `bricks` until the end screen is up, each frame filed under
  // the moment the car is in.
  bool Finish(int bricks, const char* bridge, const char* jump, const char* after) {
    if (!Wait(0.3f)) return false;
    SessionDriver::PutBeforeTheFinish(bricks, 8.0f);
    const float until = engine::Time::SinceStart() + 40.0f;
    int frame = 0;
    std::string last;
    bool finishing = false;
    while (engine::Time::SinceStart() < until) {
      if (!Frame()) return false;
      if (Shown("EndUI")) {
        Report(after);
        return true;
      }
      finishing = finishing || Car().Isend;
      // Up to the finish and over the water it is the bridge; after the jump, what follows it.
      const std::string moment = Car().IsJump ? jump : (Car().Isend || !finishing) ? bridge : after;
      if (moment != last) {
        if (!last.empty()) Report(last);
        frame = 0;
      }
      last = moment;
      if (!options_.single && frame % options_.every == 0 && !Write(moment, frame)) return false;
      ++frame;
      // A single picture of each: the last frame of the moment is overwritten as it goes on.
      if (options_.single && frame % 30 == 0 && !Write(moment, -1)) return false;
    }
    std::fprintf(stderr, "moment_frames: the run did not end\n");
    return false;
  }

  // `seconds` of frames; with --single only the last.
  bool Record(const std::string& moment, float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      if (!Frame()) return false;
      const bool keep = options_.single ? i == frames - 1 : i % options_.every == 0;
      if (keep && !Write(moment, options_.single ? -1 : i)) return false;
    }
    Report(moment);
    return true;
  }

  bool Write(const std::string& moment, int frame) {
    std::filesystem::path file;
    if (frame < 0) {
      file = options_.out / (moment + ".png");
    } else {
      std::filesystem::create_directories(options_.out / moment);
      char name[16];
      std::snprintf(name, sizeof name, "%03d.png", frame);
      file = options_.out / moment / name;
    }
    std::string error;
    if (!engine::WritePng(context_.ReadPixels(), file.string(), error)) {
      std::fprintf(stderr, "moment_frames: %s\n", error.c_str());
      return false;
    }
    if (frame <= 0) std::printf("%s (at %.2f s)\n", file.c_str(), engine::Time::SinceStart());
    return true;
  }

  GameSession& session_;
  engine::OffscreenContext& context_;
  const Options& options_;
  SessionDriver drive_;
  engine::Renderer* renderer_ = nullptr;
  int mostDrawCalls_ = 0;
};

bool ParseSize(const std::string& text, int& width, int& height) {
  return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // --help asks for the usage; any other word with a dash is no folder to write into.
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  bool usage = help || argc < 2 || argv[1][0] == '-';
  for (int i = 2; !usage && i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--single") {
      options.single = true;
    } else if (flag == "--assets" && hasValue) {
      options.assets = argv[++i];
    } else if (flag == "--lang" && hasValue && (std::string(argv[i + 1]) == "en" || std::string(argv[i + 1]) == "zh")) {
      options.language = argv[++i];
    } else if (flag == "--size" && hasValue) {
      usage = !ParseSize(argv[++i], options.width, options.height);
    } else if (flag == "--every" && hasValue) {
      options.every = std::atoi(argv[++i]);
      usage = options.every < 1;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr, "usage: %s <out dir> [--assets DIR] [--lang en|zh] [--size WxH] [--single] [--every N]\n",
                 argv[0]);
    return help ? 0 : 2;
  }
  options.out = argv[1];
  std::filesystem::create_directories(options.out);
  try {
    engine::OffscreenContext context(options.width, options.height);
    const std::filesystem::path data = options.out / ".film-data";
    GameSessionOptions session =
        PictureSessionOptions(data, options.width, options.height, options.assets, options.language);
    bool filmed = false;
    {
      GameSession game(std::move(session));
      if (!game.Boot()) return 2;
      filmed = Film(game, context, options).Run();
    }
    std::filesystem::remove_all(data);
    return filmed ? 0 : 1;
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "moment_frames: %s\n", e.what());
    return 2;
  }
}
