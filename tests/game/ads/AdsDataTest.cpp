#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/services/AdsData.h"

namespace {

const std::string kHeader = "Name\tAdsType\tDscribe\tAdsIDJsons\n";

// The id carries the position in the list and ad_order the given rank, so sorted ids show where
// each unit came from: Units({2, 0}) gives u0 rank 2 and u1 rank 0.
std::string Units(const std::vector<int>& orders) {
  std::string json = "[";
  for (size_t i = 0; i < orders.size(); ++i)
    json += (i ? "," : "") + std::string("{\"ad_source\":\"max\",\"ad_id\":\"u") + std::to_string(i) +
            "\",\"ad_order\":" + std::to_string(orders[i]) + "}";
  return json + "]";
}

// The list goes in with a "stale" entry. An empty or exact result therefore also proves that the
// import dropped what was there before, even for an empty text.
std::vector<AdsInfo> Import(const std::string& text, bool expectOk = true) {
  std::vector<AdsInfo> placements{AdsInfo{"stale", AdsType::banner, "", {}}};
  EXPECT_EQ(AdsData::Import(text, "test table", placements), expectOk);
  return placements;
}

}  // namespace

TEST(AdsTable, LinesCountOnlyWhenALineFeedEndsThem) {
  const std::string line = "reward\trewarded\tvideo\t" + Units({0});
  EXPECT_EQ(Import(kHeader + line + "\n").size(), 1u);
  EXPECT_TRUE(Import(kHeader + line).empty());  // the last line has no line feed: never read
  // A header without rows is still a successful import, because expectOk keeps its default of true
  // here.
  EXPECT_TRUE(Import(kHeader).empty());
  EXPECT_TRUE(Import("").empty());
}

TEST(AdsTable, ReadsTheFourCellsOfEveryPlacementInTableOrder) {
  // The first row carries two cells more than the four that are read; they must neither fail the
  // line nor leak into the unit list.
  const auto placements = Import(kHeader + "reward\trewarded\tvideo\t" + Units({0}) + "\textra\tcells\n" +
                                 "reward\tinterstitial\tsecond\t" + Units({0}) + "\r\n");
  ASSERT_EQ(placements.size(), 2u);
  EXPECT_EQ(placements[0].Name, "reward");
  EXPECT_EQ(placements[0].AdsType, AdsType::rewarded);
  EXPECT_EQ(placements[0].Dscribe, "video");
  ASSERT_EQ(placements[0].AdsIDJsons.size(), 1u);
  EXPECT_EQ(placements[0].AdsIDJsons[0].ad_source, "max");
  EXPECT_EQ(placements[0].AdsIDJsons[0].ad_id, "u0");
  // The same name twice is two placements; a carriage return before the line feed stays in the last cell.
  EXPECT_EQ(placements[1].Name, "reward");
  EXPECT_EQ(placements[1].AdsType, AdsType::interstitial);
}

TEST(AdsTable, UnitsComeOutByAdOrderKeepingTableOrderAmongEqualRanks) {
  struct Case {
    std::vector<int> orders;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {{2, 0, 5}, {"u1", "u0", "u2"}},
      {{1, 0}, {"u1", "u0"}},
      {{3, 3, 1}, {"u2", "u0", "u1"}},   // a repeated rank keeps both units
      {{0, -4, 2}, {"u1", "u0", "u2"}},  // a negative rank comes first
  };
  for (const Case& c : cases) {
    // For {3, 3, 1} the units go in as u0, u1, u2. Rank 1 puts u2 first, and the two threes keep
    // their order, giving u2, u0, u1.
    const auto placements = Import(kHeader + "p\trewarded\t-\t" + Units(c.orders) + "\n");
    ASSERT_EQ(placements.size(), 1u);
    std::vector<std::string> ids;
    for (const AdsIDJson& unit : placements[0].AdsIDJsons) ids.push_back(unit.ad_id);
    EXPECT_EQ(ids, c.ids) << ::testing::PrintToString(c.orders);
  }
}

TEST(AdsTable, ABadLineStopsTheImportThereKeepingThePlacementsBeforeIt) {
  struct Case {
    std::string line;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"p\tRewarded\t-\t" + Units({0}),
       "test table line 3: the kind \"Rewarded\" is not banner, interstitial or rewarded"},
      {"p\trewarded\t-", "test table line 3: a placement needs four tab-separated cells"},
      {"p\trewarded\t-\t[{\"ad_source\":", "test table line 3: the unit list is not valid JSON"},
      {"p\trewarded\t-\t{}", "test table line 3: the unit list is not a JSON array"},
      {"p\trewarded\t-\t[{\"ad_order\":\"first\"}]", "test table line 3: \"ad_order\": expected an integer"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    const auto placements =
        Import(kHeader + "kept\tbanner\t-\t" + Units({0}) + "\n" + c.line + "\n" + "lost\tbanner\t-\t[]\n", false);
    ASSERT_EQ(placements.size(), 1u) << c.line;
    EXPECT_EQ(placements[0].Name, "kept");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.line;
  }
}

TEST(AdsTable, TheShippedTableHasTheThreePlacementsEachWithASdkUnit) {
  AdsData data;
  engine::LogCapture log;
  data.GetAndroidAppLovinMaxInfo();
  // An import that fails logs an error, so an empty log means the whole shipped table was read.
  EXPECT_TRUE(log.Lines().empty());
  const std::vector<std::pair<std::string, AdsType>> wanted = {
      {"reward", AdsType::rewarded}, {"interstitial", AdsType::interstitial}, {"banner", AdsType::banner}};
  ASSERT_EQ(data.AndroidAppLovinMax.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    const AdsInfo& placement = data.AndroidAppLovinMax[i];
    EXPECT_EQ(placement.Name, wanted[i].first);
    EXPECT_EQ(placement.AdsType, wanted[i].second);
    int sdkUnits = 0, networks = 0;
    for (const AdsIDJson& unit : placement.AdsIDJsons) {
      sdkUnits += unit.ad_source == "max";
      networks += unit.ad_source != "max";
    }
    EXPECT_EQ(sdkUnits, 1) << placement.Name;
    EXPECT_GE(networks, 1) << placement.Name;
  }
}
