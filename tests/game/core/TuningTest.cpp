#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/Tuning.h"
#include "game/ui/MainUI.h"
#include "tests/support/TempDir.h"

using engine::LogLevel;

namespace {

class TuningTest : public ::testing::Test {
 protected:
  TuningTest() { Tuning::DestroyInstance(); }
  ~TuningTest() override { Tuning::DestroyInstance(); }
  engine::LogCapture log;
};

// Every value, in the order of the record, so that two records compare whole.
std::vector<double> All(const TuningValues& v) {
  return {double(v.upgradeFirstPrice),      v.upgradePriceGrowth,
          double(v.upgradePriceRounding),   v.bonusStep,
          double(v.coinsPerTilePoint),      double(v.adRewardMultiple),
          double(v.startingBricksPerLevel), double(v.gatePairsMin),
          double(v.gatePairsMax),           double(v.planCeiling),
          double(v.planLastBandLow),        double(v.continueAds),
          v.interstitialProbabilityAndroid, v.interstitialProbabilityIos,
          v.interstitialMinGapSeconds,      double(v.interstitialFreeRuns),
          v.interstitialAfterRewardSeconds};
}

}  // namespace

// The shipped file says what the game plays without it, value for value, and names every knob:
// with no file changed, prices, rewards and levels are the game's own.
TEST_F(TuningTest, TheShippedFileHoldsTheGamesOwnBalance) {
  ASSERT_TRUE(Tuning::Instance()->Load());
  EXPECT_EQ(All(Tuning::Get()), All(TuningValues{}));
  EXPECT_TRUE(log.Lines().empty()) << "every key of the shipped file is a knob, in range";
  // The upgrade prices: 200, then 15 % more rounded down to tens, stopping at the int maximum.
  std::vector<int> prices{200};
  for (int i = 0; i < 5; ++i) prices.push_back(MainUI::NextPrice(prices.back()));
  EXPECT_EQ(prices, (std::vector<int>{200, 230, 260, 290, 330, 370}));
  EXPECT_EQ(MainUI::NextPrice(2147483000), 2147483647);
}

TEST_F(TuningTest, ATuningFileChangesWhatItNamesAndKeepsTheRest) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "lab.json";
  std::ofstream(file) << R"({"upgrade_price_growth": 1.10, "interstitial_min_gap_seconds": 60})";
  ASSERT_TRUE(Tuning::Instance()->Load(file));
  EXPECT_FLOAT_EQ(Tuning::Get().upgradePriceGrowth, 1.10f);
  EXPECT_FLOAT_EQ(Tuning::Get().interstitialMinGapSeconds, 60.0f);
  EXPECT_EQ(Tuning::Get().coinsPerTilePoint, 50);
  EXPECT_EQ(MainUI::NextPrice(200), 220);
  // A file that cannot be read is refused whole: the lab must not play the defaults unnoticed.
  EXPECT_FALSE(Tuning::Instance()->Load(dir.Path() / "missing.json"));
  EXPECT_EQ(log.Count(LogLevel::Error, "tuning file " + (dir.Path() / "missing.json").string() + ": not found"), 1);
  std::ofstream(file) << "[1, 2]";
  EXPECT_FALSE(Tuning::Instance()->Load(file));
}

// Each bad value is one line naming its source and key; the value in force stays.
TEST_F(TuningTest, ABadValueIsOneLineAndTheValueInForceStays) {
  struct Case {
    const char* record;
    const char* line;
  };
  const Case cases[] = {
      {R"({"upgrade_price_growth": 0.5})",
       R"(t: "upgrade_price_growth" is 0.5, outside 1 to 10; the value in force stays)"},
      {R"({"upgrade_first_price": 2.5})",
       R"(t: "upgrade_first_price" is 2.5, not a whole number; the value in force stays)"},
      {R"({"bonus_step": "0.1"})", R"(t: "bonus_step" is "0.1", not a number; the value in force stays)"},
      {R"({"coins_per_tile_point": 1e30})",
       R"(t: "coins_per_tile_point" is 1e+30, outside 0 to 100000; the value in force stays)"},
      {R"({"interstitial_probability_ios": -0.1})",
       R"(t: "interstitial_probability_ios" is -0.1, outside 0 to 1; the value in force stays)"},
      {R"({"gate_pairs_min": 20})", R"(t: "gate_pairs_min" is above "gate_pairs_max"; both stay)"},
      {R"({"plan_last_band_low": 300})", R"(t: "plan_last_band_low" is not below "plan_ceiling"; both stay)"},
      {R"({"price_growth": 1.1})", R"(t: "price_growth" is not a tuning value; it is ignored)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ASSERT_TRUE(Tuning::Instance()->Load());
    log.Clear();
    EXPECT_TRUE(Tuning::Instance()->Apply(c.record, "t"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, c.line);
    EXPECT_EQ(All(Tuning::Get()), All(TuningValues{}));
  }
}

// The remote record goes over the local values, and a key the studio takes out of it goes back.
TEST_F(TuningTest, TheRemoteRecordGoesOverTheLocalOne) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "local.json";
  std::ofstream(file) << R"({"bonus_step": 0.1})";
  ASSERT_TRUE(Tuning::Instance()->Load(file));
  Tuning::Instance()->ApplyRemote(R"({"coins_per_tile_point": 80, "interstitial_free_runs": 3})");
  EXPECT_EQ(Tuning::Get().coinsPerTilePoint, 80);
  EXPECT_EQ(Tuning::Get().interstitialFreeRuns, 3);
  EXPECT_FLOAT_EQ(Tuning::Get().bonusStep, 0.1f);
  Tuning::Instance()->ApplyRemote(R"({"coins_per_tile_point": 60})");
  EXPECT_EQ(Tuning::Get().coinsPerTilePoint, 60);
  EXPECT_EQ(Tuning::Get().interstitialFreeRuns, 0);
  // A remote value that is not a record changes nothing.
  Tuning::Instance()->ApplyRemote("not json");
  EXPECT_EQ(Tuning::Get().coinsPerTilePoint, 60);
}
