#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/host/Autoplay.h"
#include "game/host/CommandLine.h"
#include "game/host/Recording.h"
#include "game/host/RunReport.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

GameSessionOptions Headless(std::uint64_t seed, bool looksShown) {
  GameSessionOptions options;
  options.seed = seed;
  options.language = "en";
  options.silentAudio = true;
  options.looksShown = looksShown;
  return options;
}

struct Played {
  Recording recording;
  std::vector<std::string> lines;
};

// The bot plays `runs` runs of the game seeded with `seed`, recorded; the recording goes
// through its file format.
Played Record(std::uint64_t seed, Autoplay::Steering steering, int runs, float missShare = 0.0f) {
  Played played;
  Recording& r = played.recording;
  r.game = CommandLine::Version();
  r.seed = seed;
  r.screen = {engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight};
  GameWorld world(Headless(seed, false));
  world.session.RecordInto(&r);
  world.Boot();
  Autoplay& bot = world.scene.CreateObject("Bot").AddComponent<Autoplay>();
  bot.runsWanted = runs;
  bot.steering = steering;
  bot.missShare = missShare;
  bot.SeedMisses(seed);
  while (!bot.Done() && engine::Time::SinceStart() < 90.0f * static_cast<float>(runs)) world.Frame();
  played.lines = bot.report.Lines();
  std::string error;
  std::optional<Recording> decoded = Recording::Decode(r.Encode(), "the recording", error);
  EXPECT_TRUE(decoded) << error;
  if (decoded) played.recording = *decoded;
  return played;
}

// The lines of the runs the recording holds, played again with or without what only shows.
std::vector<std::string> Replay(const Recording& r, bool looksShown) {
  GameWorld world(Headless(r.seed, looksShown));
  world.session.ReplayFrom(&r);
  world.Boot();
  RunReporter& reporter = world.scene.CreateObject("RunReport").AddComponent<RunReporter>();
  while (!world.session.ReplayOver()) world.Frame();
  return reporter.report.Lines();
}

}  // namespace

// Recorded sessions played again give the same runs to the letter, headless and with
// everything simulated: the normal bot for many seeds, a car that never steers (down the
// middle, astride the gap of every pair), one that swings from side to side every frame, and
// one that takes the worse gate of 30 % of the pairs.
TEST(Replay, PlaysEveryRecordedSessionAgainToTheLetterHeadlessAndFullySimulated) {
  struct Case {
    const char* name;
    std::uint64_t seed;
    Autoplay::Steering steering;
    int runs;
    float missShare = 0.0f;
  };
  std::vector<Case> cases = {{"never steers", 1, Autoplay::Steering::Never, 2},
                             {"zig-zags every frame", 2, Autoplay::Steering::ZigZag, 1},
                             {"misses 30 % of the gates", 3, Autoplay::Steering::BetterGate, 2, 0.3f}};
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::uint64_t kBotSeeds = 1;  // ten times slower: the sanitizer build checks the paths
#else
  constexpr std::uint64_t kBotSeeds = 10;
#endif
  for (std::uint64_t seed = 1; seed <= kBotSeeds; ++seed)
    cases.push_back({"the bot", seed, Autoplay::Steering::BetterGate, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(c.seed));
    const Played played = Record(c.seed, c.steering, c.runs, c.missShare);
    ASSERT_EQ(played.lines.size(), static_cast<size_t>(c.runs));
    EXPECT_EQ(Replay(played.recording, false), played.lines);
    EXPECT_EQ(Replay(played.recording, true), played.lines);
  }
}
