#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/host/RunSlabway.h"

namespace {

std::vector<nlohmann::json> Events(const testing_support::TempDir& data, const std::string& name) {
  std::ifstream in(data.Path() / "analytics" / "events.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_object() && event.value("name", "") == name) events.push_back(event["params"]);
  }
  return events;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// What a studio reads its funnel from: a run's start and end, every ad shown, every upgrade, each
// with the game's clock. A tuning file changes what it names and the events say so.
TEST(FunnelEvents, ARunsStartEndAdsAndUpgradesReachTheQueueWithATunedBalance) {
  testing_support::TempDir data;
  data.Write("lab.json", R"({"coins_per_tile_point": 80, "interstitial_free_runs": 5})");
  const Outcome run = Slabway(
      "", "--headless --autoplay --runs 3 --seed 4 --mute --tuning " + (data.Path() / "lab.json").string(), data);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto starts = Events(data, "run_start");
  const auto ends = Events(data, "run_end");
  ASSERT_EQ(starts.size(), 3u);
  ASSERT_EQ(ends.size(), 3u);
  double lastT = 0;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(starts[i]["level"], std::to_string(i + 1));
    const int tile = std::stoi(ends[i]["tile"].get<std::string>());
    EXPECT_GE(tile, 1);
    EXPECT_TRUE(ends[i]["ending"] == "landed" || ends[i]["ending"] == "cast" || ends[i]["ending"] == "fell");
    const double t = std::stod(ends[i]["t"].get<std::string>());
    EXPECT_GT(t, lastT);
    EXPECT_GT(std::stod(ends[i]["seconds"].get<std::string>()), 10.0);
    lastT = t;
  }
  // The first run pays 80 coins a point of its tile (no bonus bought yet), as the run line says.
  EXPECT_NE(run.output.find("collected " + std::to_string(80 * std::stoi(ends[0]["tile"].get<std::string>()))),
            std::string::npos)
      << run.output;
  // Five runs without an interstitial for a new player: every ad shown was a rewarded one.
  for (const auto& shown : Events(data, "ad_shown")) EXPECT_EQ(shown["placement"], "reward");
  EXPECT_EQ(Count(run.output, "held back (within the player's first 5 runs)"), 3) << run.output;
  EXPECT_FALSE(Events(data, "upgrade").empty());
}

TEST(FunnelEvents, ATuningFileThatCannotBeReadStopsTheGame) {
  testing_support::TempDir data;
  const Outcome run =
      Slabway("", "--headless --seconds 1 --mute --tuning " + (data.Path() / "none.json").string(), data);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(Count(run.output, "tuning file " + (data.Path() / "none.json").string() + ": not found"), 1) << run.output;
}
