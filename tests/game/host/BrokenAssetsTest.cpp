#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "RunLine.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/BrokenCopy.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool signalled;
  int exitCode;
  std::vector<std::string> errors;  // the "[error] …" lines
  std::string output;
};

// The binary plays one autoplayed run on `assets`, as a player's build would.
Outcome PlayOneRun(const fs::path& assets, const fs::path& data) {
  const std::string command = "timeout 60 " SLABWAY_BINARY " --headless --autoplay --runs 1 --mute --assets " +
                              assets.string() + " --data-dir " + data.string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {false, -1, {}, "popen failed"};
  std::string output;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  Outcome run{WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) >= 124),
              WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              {},
              output};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("[error]")) run.errors.push_back(line);
  return run;
}

}  // namespace

// Each required piece of each template the game loads, taken away in turn: one
// error line naming the file, no crash, exit code 2. Pieces that only make the
// game look better switch their feature off and the run plays to its end.
TEST(BrokenAssets, EachMissingPieceIsOneErrorLineNamingTheFileAndNoCrash) {
  struct Case {
    const char* file;       // resource path
    const char* path;       // the object in it
    const char* component;  // removed from it; empty: the object itself goes
    int exitCode = 2;
  };
  const std::vector<Case> cases = {
      {"Scenes/Main", "Entry", ""},
      {"Scenes/Main", "Main Camera", ""},
      {"Prefabs/UI/GlobalCanvasGroup", "GlobalCanvas", ""},
      {"Prefabs/UI/GlobalCanvasGroup", "GlobalCanvas", "CanvasGroup"},
      {"Prefabs/UI/GlobalCanvasGroup", "GlobalCanvas/Top", ""},
      {"Prefabs/UI/GlobalCanvasGroup", "GlobalCanvas/UIMask", "CanvasGroup"},
      {"Prefabs/UI/GlobalCanvasGroup", "UICamera", ""},
      {"Prefabs/UI/GlobalCanvasGroup", "UICamera", "Camera", 0},  // the canvas falls back to screen pixels
      {"Prefabs/Scene", "CarStart", ""},
      {"Prefabs/Scene", "CarEnd", ""},
      {"Prefabs/Scene", "EndColl", "EndColl"},
      {"Prefabs/EndScene", "Tile4", "EndSceneItem"},
      {"Prefabs/EndScene", "Tile10/Sparkle", ""},
      {"Prefabs/EndScene", "FX", "", 0},
      {"Player/Player", "", "Player"},
      {"Player/Player", "", "RigidBody"},
      {"Player/Player", "Car", ""},
      {"Player/Player", "Car/Model", ""},
      {"Player/Player", "Car/Model", "BoxCollider"},
      {"Player/Player", "Car/Model/Canvas/Counter/Text", ""},
      {"Player/Player", "Car/Model/BrickPoint", ""},
      {"Player/Player", "Car/Model/BrickPoint/Base0", "RigidBody"},
      {"Player/Player", "Car/Model/vfx1", "", 0},
      {"Player/Player", "Car", "AnimationPlayer", 0},
      {"Player/Player", "Car/Model/DeathFx", "", 0},
      {"Prefabs/UI/BootScreenUI", "", "BootScreenUI"},
      {"Prefabs/UI/BootScreenUI", "", "CanvasGroup"},
      {"Prefabs/UI/BootScreenUI", "Slider", "Slider"},
      {"Prefabs/UI/BootScreenUI", "Slider/Fill", ""},  // the slider's "fill" link dangles
      {"Prefabs/UI/MainUI", "PlayBut", ""},
      {"Prefabs/UI/MainUI", "Level/Text", "TextLabel"},
      {"Prefabs/UI/MainUI", "Coin", ""},
      {"Prefabs/UI/MainUI", "GoldIncome", "Button"},
      {"Prefabs/UI/MainUI", "GoldIncome/Coin", ""},
      {"Prefabs/UI/MainUI", "InitialBrick/Level", "TextLabel"},
      {"Prefabs/UI/EndUI", "", "EndUI"},
      {"Prefabs/UI/EndUI", "", "CanvasGroup"},
      {"Prefabs/UI/EndUI", "But", ""},
      {"Prefabs/UI/EndUI", "AdsBut", "Button"},
      {"Prefabs/UI/EndUI", "But/Label", "TextLabel"},
      {"Prefabs/UI/EndUI", "AdsBut/Label", ""},  // its first child is then the coin, without a label
      {"Prefabs/UI/EndUI", "Result/Reached/Tile/Text", "", 0},
      {"Prefabs/UI/EndUI", "Result/Missed", "", 0},
      {"Prefabs/Back/Brick", "", "Brick"},
      {"Prefabs/Back/Brick", "", "HingeJoint"},
      {"Prefabs/Back/Brick", "", "RigidBody"},
      {"Prefabs/Item/Item", "", "ItemScript"},
      {"Prefabs/Item/Item", "", "BoxCollider"},
      {"Prefabs/Item/Item", "Canvas/Board/Text", ""},
      {"Prefabs/Item/Item", "Canvas/Board/C", ""},
  };
  for (const Case& c : cases) {
    const std::string file = std::string(c.file) + ".json";
    SCOPED_TRACE(file + " without " + (*c.component ? std::string(c.component) + " on " : "") + "\"" + c.path + "\"");
    testing_support::TempDir dir;
    const fs::path assets = testing_support::CopyAssetsWithout(dir, file, c.path, c.component);
    const Outcome run = PlayOneRun(assets, dir.Path() / "data");
    ASSERT_FALSE(run.signalled) << run.output;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    ASSERT_EQ(run.errors.size(), 1u) << run.output;
    EXPECT_NE(run.errors[0].find(file), std::string::npos) << run.output;
    if (c.exitCode == 0) {
      // Every pair passed, the run ended past the finish line and the end screen paid.
      const RunLine line = RunLine::First(run.output);
      EXPECT_TRUE(line.atFinish && line.gatesTaken == line.pairs && line.pairs > 0 && line.collected >= 0)
          << run.output;
    }
  }
}
