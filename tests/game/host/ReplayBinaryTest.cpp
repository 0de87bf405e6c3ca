#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/settings/Settings.h"
#include "tests/game/host/RunLine.h"
#include "tests/game/host/RunSlabway.h"
#include "tests/support/TempDir.h"

namespace {

// The run lines in the binary's output, one a line.
std::string RunLines(const std::string& output) {
  std::istringstream in(output);
  std::string lines, line;
  while (std::getline(in, line))
    if (line.starts_with("run ")) lines += line + "\n";
  return lines;
}

// The binary with `args` and no data folder of its own (a replay makes its own).
Outcome Replaying(const std::string& args) { return Shell("timeout 120 env -u DISPLAY " SLABWAY_BINARY " " + args); }

}  // namespace

// A session played in a window (frames as long as the display made them) and recorded plays
// the same runs again headless, fully simulated, and gives a picture of any moment of it.
TEST(ReplayBinary, AWindowRecordingPlaysTheSameRunsHeadlessFullySimulatedAndToAScreenshot) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a whole run in a window in real time is too slow with the sanitizers";
#endif
  testing_support::TempDir dir, scratch;
  const std::string file = (scratch.Path() / "window.slabrec").string();
  // The bot in a window ends the session once it has played its runs: in real time, drawn by the
  // software rasteriser, so on two loaded cores well over a minute.
  const Outcome window =
      Slabway("SDL_VIDEODRIVER=offscreen", "--autoplay --runs 1 --mute --seed 6 --record " + file, dir, 600);
  ASSERT_EQ(window.exitCode, 0) << window.output;
  const std::string lines = RunLines(window.output);
  ASSERT_FALSE(lines.empty()) << window.output;
  EXPECT_NE(window.output.find("slabway: recorded "), std::string::npos) << window.output;

  for (const char* mode : {"--headless", "--headless --full-simulation"}) {
    const Outcome replay = Replaying(std::string(mode) + " --mute --replay " + file);
    ASSERT_EQ(replay.exitCode, 0) << mode << "\n" << replay.output;
    EXPECT_EQ(RunLines(replay.output), lines) << mode;
  }
  const std::string shot = (scratch.Path() / "shot.png").string();
  const Outcome picture = Replaying("--mute --replay " + file + " --screenshot " + shot + " --at 8");
  ASSERT_EQ(picture.exitCode, 0) << picture.output;
  EXPECT_TRUE(std::filesystem::file_size(shot) > 1000) << picture.output;
}

// A session recorded on a store with progress in it replays from that progress, in a folder of its
// own: the player's store is neither read nor changed by the replay.
TEST(ReplayBinary, ARecordingStartsFromTheProgressItWasMadeOnAndLeavesThePlayersAlone) {
  testing_support::TempDir dir, scratch;
  ASSERT_EQ(Slabway("-u DISPLAY", "--headless --autoplay --runs 1 --mute --seed 3", dir).exitCode, 0);
  const std::string file = (scratch.Path() / "second.slabrec").string();
  const Outcome second = Slabway("-u DISPLAY", "--headless --autoplay --runs 1 --mute --seed 4 --record " + file, dir);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const RunLine run = RunLine::First(second.output);
  ASSERT_TRUE(run.found && run.level == 3) << second.output;  // the second run, from level 2
  const int coins = engine::Settings::Open(dir.Path())->GetInt("Coin", 0);

  const Outcome replay = Replaying("--headless --mute --replay " + file);
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  EXPECT_EQ(RunLines(replay.output), RunLines(second.output));
  EXPECT_EQ(engine::Settings::Open(dir.Path())->GetInt("Coin", 0), coins);
}

// A recording that cannot be played is one line saying why, and exit code 2; the player's
// data folder is not touched.
TEST(ReplayBinary, ADamagedOrMissingRecordingIsOneLineAndExitCodeTwo) {
  testing_support::TempDir dir, scratch;
  const std::string file = (scratch.Path() / "a.slabrec").string();
  const Outcome recorded = Slabway("-u DISPLAY", "--headless --seconds 1 --mute --seed 2 --record " + file, dir);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 40u);
  const std::string cut = (scratch.Path() / "cut.slabrec").string();
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 7);
  struct Case {
    std::string file, error;
  };
  for (const Case& c : {Case{cut, cut + ": damaged (its checksum does not match: cut short or changed)"},
                        Case{(scratch.Path() / "none.slabrec").string(), "cannot read the recording "}}) {
    const Outcome replay = Replaying("--headless --mute --replay " + c.file);
    EXPECT_EQ(replay.exitCode, 2) << replay.output;
    EXPECT_EQ(replay.output.rfind("slabway: " + c.error, 0), 0u) << replay.output;
    EXPECT_EQ(std::count(replay.output.begin(), replay.output.end(), '\n'), 1) << replay.output;
  }
}
