// Takes the pictures a look over the game needs, drawn offscreen: every screen
// at window shapes from 9:21 to 21:9 in both languages, the run with stacks of
// 20, 80 and 150 bricks, and the car at both steering limits.
//
//   screenshots OUTDIR [--assets DIR]
//
// One PNG a picture, named by what it shows (main-1000x560-zh.png, ...).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/host/GamePause.h"
#include "game/host/GameSession.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Size {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

class Shooter {
 public:
  Shooter(std::filesystem::path out, std::filesystem::path assets) : out_(std::move(out)), assets_(std::move(assets)) {}

  // A fresh game in `language` at `size`, set up by `prepare` (which runs frames), drawn once.
  bool Shoot(const std::string& name, Size size, const std::string& language,
             const std::function<void(GameSession&)>& prepare) {
    engine::OffscreenContext context(size.width, size.height);
    GameSessionOptions options;
    options.assetsDir = assets_;
    options.seed = 7;
    options.language = language;
    options.silentAudio = true;
    options.screenWidth = size.width;
    options.screenHeight = size.height;
    // A store on disk, as a player's (an in-memory one shows "progress cannot be saved"); a fresh
    // one for every picture, so each is a first launch.
    const std::filesystem::path data = out_ / ".data";
    std::filesystem::remove_all(data);
    options.settings = engine::Settings::Open(data);
    GameSession session(std::move(options));
    if (!session.Boot()) return false;
    session.RunFrame(kFrame);
    prepare(session);
    session.AttachRenderer(context.Dialect());
    session.RunFrame(kFrame);
    const std::filesystem::path file = out_ / (name + "-" + size.Name() + "-" + language + ".png");
    std::string error;
    if (!engine::WritePng(context.ReadPixels(), file.string(), error)) {
      std::fprintf(stderr, "screenshots: %s\n", error.c_str());
      return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
  }

 private:
  std::filesystem::path out_, assets_;
};

void Run(GameSession& session, float seconds) {
  for (float t = 0; t < seconds; t += kFrame) session.RunFrame(kFrame);
}

// The play button's start of a run, with the boot screen put away.
void StartRun(GameSession& session) {
  session.StartRun();
  Run(session, 0.5f);
}

void Click(const char* screen, const char* button) {
  auto* ui = GlobalCanvas::Instance()->FindUI<UIBase>(screen, UILayer::Middle);
  engine::Transform* node = ui ? ui->GetTransform().Find(button) : nullptr;
  if (auto* b = node ? node->Object().GetComponent<engine::Button>() : nullptr) b->Click();
}

}  // namespace

int main(int argc, char** argv) {
  // --help asks for the usage; any other word with a dash is no folder to write into.
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (help || (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--assets")) || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: screenshots OUTDIR [--assets DIR]\n");
    return help ? 0 : 2;
  }
  engine::Log::SetEchoToStderr(false);
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  Shooter shooter(out, argc == 4 ? argv[3] : "");

  const std::vector<Size> shapes = {{540, 960}, {450, 1050}, {1000, 560}, {1920, 1080}, {2520, 1080}};
  bool ok = true;
  for (const char* language : {"en", "zh"})
    for (Size size : shapes) {
      ok &= shooter.Shoot("boot", size, language, [](GameSession& s) { Run(s, 0.8f); });
      ok &= shooter.Shoot("main", size, language, [](GameSession& s) { Run(s, 4.5f); });
      ok &= shooter.Shoot("continue", size, language, [](GameSession& s) {
        StartRun(s);
        Player* car = SceneManger::Instance()->Player;
        car->AddBrick(-car->BrickSum);
        Run(s, 1.5f);
      });
      ok &= shooter.Shoot("rewarded", size, language, [](GameSession& s) {
        // An upgrade the player cannot afford is paid for with a rewarded video.
        Run(s, 4.5f);
        Click("MainUI", "GoldIncome");
        Run(s, 1.5f);
      });
      ok &= shooter.Shoot("pause", size, language, [](GameSession& s) {
        StartRun(s);
        Run(s, 1.0f);
        // The overlay stays on the scene after the pause object is gone.
        GamePause(s.Scene()).Begin();
      });
    }
  for (Size size : {Size{540, 960}, Size{1000, 560}, Size{450, 1050}}) {
    for (int bricks : {20, 80, 150})
      ok &= shooter.Shoot("stack" + std::to_string(bricks), size, "en", [bricks](GameSession& s) {
        StartRun(s);
        Player* car = SceneManger::Instance()->Player;
        car->AddBrick(bricks - car->BrickSum);
        Run(s, 0.6f);
      });
    for (float x : {-9.0f, 9.0f})
      ok &= shooter.Shoot(std::string("steer") + (x < 0 ? "left" : "right"), size, "en", [x](GameSession& s) {
        StartRun(s);
        Player* car = SceneManger::Instance()->Player;
        car->AddBrick(150 - car->BrickSum);
        engine::Transform* model = car->Model();
        model->SetPosition({x, model->Position().y, model->Position().z});
        Run(s, 0.3f);
      });
  }
  std::filesystem::remove_all(out / ".data");
  return ok ? 0 : 1;
}
