#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "RunLine.h"
#include "RunSlabway.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

TEST(BinaryModes, ScreenshotWritesARenderedFrameWithoutADisplay) {
  testing_support::TempDir dir;
  const std::string file = (dir.Path() / "shot.png").string();
  const Outcome run = Slabway("-u DISPLAY -u WAYLAND_DISPLAY", "--screenshot " + file + " --at 1", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("slabway: wrote " + file + " (540x960, the frame at 1.00 s"), std::string::npos)
      << run.output;
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // A rendered scene, not a cleared frame: many colours, sky above, something else below.
  std::set<unsigned> colours;
  for (int i = 0; i < w * h; i += 7) colours.insert(pixels[4 * i] << 16 | pixels[4 * i + 1] << 8 | pixels[4 * i + 2]);
  const auto at = [&](int x, int y) {
    const stbi_uc* p = pixels + 4 * (y * w + x);
    return p[0] << 16 | p[1] << 8 | p[2];
  };
  EXPECT_GT(colours.size(), 200u);
  EXPECT_NE(at(270, 5), at(270, 900));
  stbi_image_free(pixels);
}

TEST(BinaryModes, NoGlContextIsARuntimeFailureAndABadCommandLineAUsageError) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::string env, args, fragment;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"a window with no display", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", "",
       "slabway: cannot open a window: no display", 1},
      {"a screenshot with no EGL driver", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json",
       "--screenshot " + (dir.Path() / "x.png").string(), "slabway: offscreen rendering needs EGL", 1},
      {"--at alone", "", "--at 2", "slabway: --at only goes with --screenshot FILE", 2},
      {"--version", "", "--version", "slabway 0.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Slabway(c.env, c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.fragment), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.png"));
}

TEST(BinaryModes, HeadlessStillRunsWithoutGl) {
  testing_support::TempDir dir;
  const Outcome run =
      Slabway("-u DISPLAY __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", "--headless --seconds 0.5", dir);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("slabway: ran 30 frames"), std::string::npos) << run.output;
}

// Once the car has passed gates (whose pulses open the game controllers) a headless game still
// stops when asked to: timeout(1) sends SIGTERM after 3 s, and SIGKILL only 20 s later.
// SLABWAY_LOG sets what reaches stderr; the game's own lines are there at the default, info.
TEST(BinaryModes, TheLogLevelComesFromSlabwayLog) {
  const struct {
    const char* env;
    bool info, debug;
    int warnings;  // lines about SLABWAY_LOG itself
  } cases[] = {{"", true, false, 0},
               {"SLABWAY_LOG=info", true, false, 0},
               {"SLABWAY_LOG=warn", false, false, 0},
               {"SLABWAY_LOG=debug", true, true, 0},
               {"SLABWAY_LOG=loud", true, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    testing_support::TempDir dir;
    const Outcome out = Slabway(std::string("-u SLABWAY_LOG ") + c.env, "--headless --seconds 1 --mute", dir);
    EXPECT_EQ(out.exitCode, 0) << out.output;
    EXPECT_EQ(out.output.find("[info] Firebase初始化开始") != std::string::npos, c.info) << out.output;
    EXPECT_EQ(out.output.find("[debug] assets: read ") != std::string::npos, c.debug) << out.output;
    size_t warnings = 0;
    for (size_t at = out.output.find("SLABWAY_LOG: "); at != std::string::npos;
         at = out.output.find("SLABWAY_LOG: ", at + 1))
      ++warnings;
    EXPECT_EQ(warnings, static_cast<size_t>(c.warnings)) << out.output;
  }
}

TEST(BinaryModes, AHeadlessGameStopsOnSigterm) {
  testing_support::TempDir dir;
  const std::string command = "timeout -k 20 3 " SLABWAY_BINARY
                              " --headless --autoplay --runs 1000 --mute --data-dir " +
                              dir.Path().string() + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 124);  // 137: it took the SIGKILL
}

TEST(BinaryModes, AutoplayPlaysWholeRunsAndProgressSurvivesARelaunch) {
  testing_support::TempDir dir;
  const Outcome first = Slabway("-u DISPLAY", "--headless --autoplay --runs 1 --mute --seed 3", dir);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const RunLine run = RunLine::First(first.output);
  ASSERT_TRUE(run.found && run.atFinish) << first.output;
  EXPECT_EQ(run.level, 2) << first.output;
  EXPECT_GT(run.collected, 0) << first.output;
  EXPECT_EQ(run.coins, run.collected) << first.output;

  // The first launch stored "IsOnceOpenGame"; a second launch on the same folder reads it back.
  const Outcome second = Slabway("-u DISPLAY", "--headless --seconds 4 --mute", dir);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto store = engine::Settings::Open(dir.Path());
  EXPECT_EQ(store->GetInt("IsOnceOpenGame", 0), 1);
  EXPECT_EQ(store->GetInt("Level", 1), 2);  // the run reached a tile
  EXPECT_EQ(store->GetInt("Coin", 0), run.collected);
}

// Headless play leaves out what only shows unless asked for the full simulation;
// the runs are the same either way.
TEST(BinaryModes, HeadlessAutoplayPlaysTheSameRunsWithTheFullSimulation) {
  const auto runLines = [](const std::string& output) {
    std::string lines;
    for (size_t at = output.find("run "); at != std::string::npos; at = output.find("\nrun ", at + 1)) {
      const size_t from = output[at] == '\n' ? at + 1 : at;
      lines += output.substr(from, output.find('\n', from) - from) + "\n";
    }
    return lines;
  };
  testing_support::TempDir quickDir, fullDir;
  const Outcome quick = Slabway("-u DISPLAY", "--headless --autoplay --runs 1 --mute --seed 5", quickDir);
  const Outcome full =
      Slabway("-u DISPLAY", "--headless --autoplay --runs 1 --mute --seed 5 --full-simulation", fullDir);
  ASSERT_EQ(quick.exitCode, 0) << quick.output;
  ASSERT_EQ(full.exitCode, 0) << full.output;
  EXPECT_NE(runLines(full.output).find(" at the finish"), std::string::npos) << full.output;
  EXPECT_EQ(runLines(quick.output), runLines(full.output));
}

// A player with a fortune shops on the main screen for minutes of game time before each run;
// the bot is not stuck while it buys, and plays every run it was asked for.
TEST(BinaryModes, AutoplayWithAFortunePlaysEveryRun) {
  testing_support::TempDir data;
  engine::Settings::Open(data.Path())->SetInt("Coin", 2'000'000'000);
  const Outcome outcome = Slabway("", "--headless --autoplay --runs 2 --seed 1 --mute", data);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("\nrun 2: "), std::string::npos) << outcome.output;
}
