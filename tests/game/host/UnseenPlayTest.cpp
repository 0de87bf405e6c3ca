#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/host/Autoplay.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 2;  // ten times slower: the sanitizer build checks the paths, not the spread
#else
constexpr int kSeeds = 20;
#endif
constexpr int kRuns = 2;

// The bot's lines for `kRuns` runs of the game seeded with `seed`.
std::vector<std::string> BotRuns(std::uint64_t seed, bool looksShown) {
  GameSessionOptions options;
  options.seed = seed;
  options.silentAudio = true;
  options.looksShown = looksShown;
  GameWorld world(std::move(options));
  world.Boot();
  Autoplay& bot = world.scene.CreateObject("Bot").AddComponent<Autoplay>();
  bot.runsWanted = kRuns;
  while (!bot.Done() && engine::Time::SinceStart() < 90.0f * kRuns) world.Frame();
  return bot.report.Lines();
}

}  // namespace

// Headless play leaves out what only shows (the stack's physics, the slabs,
// the thrown bricks, the particles); the game must not notice. Seed by seed,
// the bot plays the same runs to the letter as with everything simulated.
TEST(UnseenPlay, PlaysTheSameRunsAsTheFullSimulation) {
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<std::string> full = BotRuns(seed, true);
    ASSERT_EQ(full.size(), static_cast<size_t>(kRuns));
    EXPECT_EQ(BotRuns(seed, false), full);
  }
}
