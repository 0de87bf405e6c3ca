#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "tests/support/KeepAssetsRoot.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("assets/Data/Table.tsv", "a\tb\n");
    dir.Write("secret.txt", "outside");
    Resources::SetRoot(dir.Path() / "assets");
  }
  void TearDown() override { Resources::ClearCache(); }
  testing_support::KeepAssetsRoot keepRoot;
  TempDir dir;
};

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheFolder) {
  std::filesystem::create_symlink(dir.Path() / "secret.txt", dir.Path() / "assets/Data/Link.txt");
  for (const char* path : {"../secret", "Data/../../secret", "/etc/passwd", "Data\\..\\..\\secret", "Data/Link"}) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText(path, {".txt"})) << path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused")) << path;
  }
  LogCapture log;
  EXPECT_EQ(Resources::LoadText("Data/Table"), std::optional<std::string>("a\tb\n"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, MissingAndUndecodableImagesAreErrors) {
  dir.Write("assets/Sprites/Broken.png", "not a png");
  LogCapture log;
  EXPECT_EQ(Resources::LoadImage("Sprites/Broken"), nullptr);
  EXPECT_EQ(Resources::LoadImage("Sprites/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/Broken.png: not a decodable PNG"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/Missing.png: not found"));
}

namespace {
struct AdUnit {
  std::string ad_source;
  std::string ad_id;
  int ad_order = -1;
  float weight = 1.5f;
};

std::vector<AdUnit> ReadUnits(std::string_view text) {
  return ReadRecordArray<AdUnit>(text, Field("ad_source", &AdUnit::ad_source), Field("ad_id", &AdUnit::ad_id),
                                 Field("ad_order", &AdUnit::ad_order), Field("weight", &AdUnit::weight));
}
}  // namespace

TEST(JsonRecord, FillsFieldsByKeyAndKeepsDefaultsForMissingKeys) {
  auto rows = ReadUnits(R"([{"ad_source": "net", "ad_id": "u1", "ad_order": 2, "extra": true}, {"ad_id": "u2"}])");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ad_source, "net");
  EXPECT_EQ(rows[0].ad_order, 2);
  EXPECT_EQ(rows[1].ad_id, "u2");
  EXPECT_EQ(rows[1].ad_order, -1);
  EXPECT_FLOAT_EQ(rows[1].weight, 1.5f);
}

TEST(JsonRecord, WrongTypesAndInvalidJsonAreCatchableErrors) {
  for (const char* text :
       {R"([{"ad_order": "2"}])", R"([{"ad_id": 5}])", R"([{"weight": "x"}])", R"({"a": 1})", R"([1])", "[{", ""}) {
    EXPECT_THROW(ReadUnits(text), RecordError) << text;
  }
}
