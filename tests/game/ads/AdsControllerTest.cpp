#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "game/ads/AdPacing.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/services/DefaultRemoteConfig.h"
#include "tests/game/ads/AdsFixture.h"

using engine::LogLevel;

namespace {

const std::string kMaxUnit = "[{\"ad_source\":\"max\",\"ad_id\":\"m1\",\"ad_order\":0}]";

class Gate : public AdsFixture {
 protected:
  void SetUp() override {
    Configure(Row("interstitial", "interstitial", kMaxUnit) + Row("banner", "banner", kMaxUnit));
  }
  // Replaces the whole table with a single row. The same p goes into both platform columns, so the
  // result doesn't depend on the platform.
  void SetProbability(float p) {
    auto table = std::make_unique<AdvertisementData>();
    table->CurrendRemoteComfigJson.remoteConfigDatas = {{"interstitial", p, p}};
    BrinGameManager::Instance()->AdvertisementData = std::move(table);
  }
  // The interstitial request got past the gate: the controller names the waterfalls it visits.
  bool Played() const { return log.Count(LogLevel::Info, "interstitial") == 1; }
};

// Reseeds the shared generator and moves it on by one draw, so callers have to seed again before a
// draw that matters.
int FirstDraw(std::uint64_t seed) {
  engine::Random::Seed(seed);
  return engine::Random::Range(0, 100);
}

// A seed whose first draw of 0..99 is each of `draws`.
std::map<int, std::uint64_t> SeedsFor(std::initializer_list<int> draws) {
  std::map<int, std::uint64_t> seeds;
  // Tries seeds from 1 and keeps the first one for each wanted draw. The search ends at the limit
  // even if some are not found, so the map can come back short; a repeated value in `draws` would
  // also run it to the limit.
  for (std::uint64_t s = 1; seeds.size() < draws.size() && s < 200000; ++s) {
    const int r = FirstDraw(s);
    for (int d : draws)
      if (r == d && !seeds.count(r)) seeds[r] = s;
  }
  return seeds;
}

}  // namespace

TEST(PlayProbability, TheBuiltInTableIsSevenLinesWithOneInterstitialRow) {
  std::vector<std::string> lines;
  std::string line;
  // Splits at '\n' alone, so a stray '\r' would stay in its line and fail the comparison. The text
  // after the last newline is added behind the loop.
  for (char ch : kDefaultAdvertisementConfig) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"[", "        {", "            \"Category\": \"interstitial\",",
                                             "            \"gailv_android\": 0.7,", "            \"gailv_ios\": 0.7",
                                             "        }", "        ]"}));
  const auto& rows = AdsController::DefaultProbabilities();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Category, "interstitial");
  EXPECT_FLOAT_EQ(rows[0].gailv_android, 0.7f);
  EXPECT_FLOAT_EQ(rows[0].gailv_ios, 0.7f);
}

TEST_F(Gate, DrawsBelowTheProbabilityTimesAHundredPlay) {
  const auto seeds = SeedsFor({0, 69, 70, 99});
  ASSERT_EQ(seeds.size(), 4u);
  struct Case {
    float p;
    int draw;
    bool plays;
  };
  // 0.7 puts the limit at 70, so 69 plays and 70 doesn't. At 0 even a draw of 0 isn't below the
  // limit; at 1 even 99 passes.
  for (const Case& c : std::vector<Case>{{0.7f, 0, true},
                                         {0.7f, 69, true},
                                         {0.7f, 70, false},
                                         {0.7f, 99, false},
                                         {0.0f, 0, false},
                                         {1.0f, 99, true}}) {
    SetProbability(c.p);
    engine::Random::Seed(seeds.at(c.draw));
    // Played expects exactly one line, so those of the previous case have to go first.
    log.Clear();
    Ads().Play("interstitial");
    // The request is logged whether or not the gate lets it through.
    EXPECT_EQ(log.Count(LogLevel::Info, "PlayAds:interstitial"), 1);
    EXPECT_EQ(Played(), c.plays) << "p " << c.p << " draw " << c.draw;
  }
  // At 1 nothing is drawn: the generator is where the seed left it.
  engine::Random::Seed(seeds.at(99));
  // Relies on the last row above having left the probability at 1.
  Ads().Play("interstitial");
  EXPECT_EQ(engine::Random::Range(0, 100), 99);
}

// Before any remote value, the table of the data asset is in force (70 % for
// interstitials); when the asset could not be loaded, the same built-in rows.
TEST_F(Gate, WithoutARemoteTableTheBuiltInOneGatesOnlyInterstitials) {
  const auto seeds = SeedsFor({69, 70});
  // The order counts: the second pass removes the asset's table, and the banner check after the
  // loop runs without it.
  for (bool asset : {true, false}) {
    SCOPED_TRACE(asset ? "the asset's table" : "no asset");
    if (!asset) BrinGameManager::Instance()->AdvertisementData.reset();
    const ::AdvertisementData* table = BrinGameManager::Instance()->AdvertisementData.get();
    ASSERT_EQ(table != nullptr, asset);
    engine::Random::Seed(seeds.at(70));
    log.Clear();
    Ads().Play("interstitial");
    EXPECT_FALSE(Played());
    engine::Random::Seed(seeds.at(69));
    log.Clear();
    Ads().Play("interstitial");
    EXPECT_TRUE(Played());
    // Addresses are compared: the controller points at the rows in force and doesn't hold a copy.
    EXPECT_EQ(Ads().advertisementData,
              asset ? &table->CurrendRemoteComfigJson.remoteConfigDatas : &AdsController::DefaultProbabilities());
  }
  // The built-in table has no banner row, so no probability holds the banner back.
  Ads().Play("banner");
  EXPECT_EQ(Calls("ShowBanner m1"), 1);
}

TEST_F(Gate, StraightPlayIgnoresTheGate) {
  SetProbability(0.0f);
  // With a probability of 0 a plain Play would be refused whatever the draw.
  Ads().StraightPlay("interstitial");
  EXPECT_EQ(log.Count(LogLevel::Info, "StraightPlayAds:interstitial"), 1);
  EXPECT_TRUE(Played());
}

TEST_F(Gate, RequestsForNamesOrKindsWithoutAWaterfallEndInTheirLogLines) {
  EXPECT_FALSE(Ads().IsLoaded("interstitial"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "没有该广告：interstitial"), 1);
  log.Clear();
  Ads().LoadAds("banner");
  // The complete log is compared, so an extra line would fail as well.
  EXPECT_EQ(log.Lines(),
            (std::vector<engine::LogLine>{{LogLevel::Info, "LoadAds:banner"}, {LogLevel::Info, "Banner不需要加载"}}));
  log.Clear();
  Ads().Play("nothing");
  Ads().LoadAds("nothing");
  EXPECT_EQ(log.Lines(),
            (std::vector<engine::LogLine>{{LogLevel::Info, "PlayAds:nothing"}, {LogLevel::Info, "LoadAds:nothing"}}));
  // Neither the setup nor one of these requests reached the SDK.
  EXPECT_TRUE(sdk.calls.empty());
}

// Pacing: with its knobs off nothing changes (the gate above); each knob holds an interstitial
// back without drawing a number, so the game's random numbers go on as if it had not been asked.
TEST_F(Gate, PacingHoldsInterstitialsBackWithoutDrawing) {
  SetProbability(1.0f);
  Tuning::DestroyInstance();
  engine::Time::Reset();
  // The pacing's last-shown times are on the clock just reset: an ad an earlier test showed
  // must not count.
  AdPacing::Reset();
  ASSERT_TRUE(Tuning::Instance()->Apply(R"({"interstitial_min_gap_seconds": 60,
                                            "interstitial_after_reward_seconds": 30})",
                                        "test"));
  const auto playAt = [&](double seconds) {
    engine::Time::Advance(static_cast<float>(seconds - engine::Time::SinceStart()));
    log.Clear();
    Ads().Play("interstitial");
    return Played();
  };
  // Nothing loaded: the waterfall is asked (the request is logged) but nothing is shown, so the
  // gap does not start.
  EXPECT_TRUE(playAt(1.0));
  AdPacing::InterstitialShown();
  engine::Random::Seed(5);
  const int next = engine::Random::Range(0, 100);
  engine::Random::Seed(5);
  EXPECT_FALSE(playAt(30.0));
  EXPECT_EQ(log.Count(LogLevel::Info, "ads: interstitial held back (less than 60 s after the last interstitial)"), 1);
  EXPECT_EQ(engine::Random::Range(0, 100), next) << "a held-back interstitial draws nothing";
  EXPECT_TRUE(playAt(61.5));
  AdPacing::InterstitialShown();
  engine::Time::Advance(110.0f - static_cast<float>(engine::Time::SinceStart()));
  AdPacing::RewardedShown();
  EXPECT_FALSE(playAt(125.0));
  EXPECT_EQ(log.Count(LogLevel::Info, "ads: interstitial held back (less than 30 s after a rewarded ad)"), 1);
  EXPECT_TRUE(playAt(150.0));
  // A new player's first runs are spared, the boot screen's interstitial among them.
  const auto store = engine::Settings::InMemory();
  engine::Settings::SetCurrent(store.get());
  ASSERT_TRUE(Tuning::Instance()->Apply(R"({"interstitial_free_runs": 2})", "test"));
  AdPacing::Reset();
  for (int runs : {0, 1, 2}) {
    GameTools::RunCount = runs;
    EXPECT_FALSE(playAt(400.0 + runs));
    EXPECT_EQ(log.Count(LogLevel::Info, "ads: interstitial held back (within the player's first 2 runs)"), 1);
  }
  GameTools::RunCount = 3;
  EXPECT_TRUE(playAt(410.0));
  engine::Settings::SetCurrent(nullptr);
  Tuning::DestroyInstance();
  AdPacing::Reset();
  engine::Time::Reset();
}
