/*
 * Checks how asset text, PNG images and JSON records are read, with the stress on input that must
 * be refused. The Resources tests write files to a temporary folder, make its assets subfolder the
 * root, and expect an empty result plus an error line. The PNG tests build files in memory from
 * chunks and call the decoder directly, which throws AssetError instead. The record tests map JSON
 * keys to struct fields and expect RecordError for a wrong shape or type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/assets/AssetError.h"
#include "engine/assets/ImageData.h"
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
    // Lies beside the root, not in it, so ../secret.txt really exists and a failed load cannot be
    // put down to a missing file.
    dir.Write("secret.txt", "outside");
    Resources::SetRoot(dir.Path() / "assets");
  }
  // Resources is static, so what one test cached would otherwise outlive its temporary folder.
  void TearDown() override { Resources::ClearCache(); }
  testing_support::KeepAssetsRoot keepRoot;
  TempDir dir;
};

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheFolder) {
  std::filesystem::create_symlink(dir.Path() / "secret.txt", dir.Path() / "assets/Data/Link.txt");
  // LoadText adds the extension itself. The list covers a plain climb, a climb through a
  // subfolder, an absolute path, backslashes, and a link inside the folder whose target is outside
  // it.
  for (const char* path : {"../secret", "Data/../../secret", "/etc/passwd", "Data\\..\\..\\secret", "Data/Link"}) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText(path, {".txt"})) << path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused")) << path;
  }
  // A fresh capture, without the refusals above: a permitted path must return the exact text and
  // log nothing.
  LogCapture log;
  EXPECT_EQ(Resources::LoadText("Data/Table"), std::optional<std::string>("a\tb\n"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, MissingAndUndecodableImagesAreErrors) {
  dir.Write("assets/Sprites/Broken.png", "not a png");
  LogCapture log;
  // Unlike DecodePng, LoadImage does not let the error out: it returns null and logs a line with
  // the extension added.
  EXPECT_EQ(Resources::LoadImage("Sprites/Broken"), nullptr);
  EXPECT_EQ(Resources::LoadImage("Sprites/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/Broken.png: not a decodable PNG"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/Missing.png: not found"));
}

namespace {
// The length is passed apart from the data so that a chunk can claim more bytes than it has. It is
// written high byte first: 13 becomes 00 00 00 0d.
std::string Chunk(const std::string& type, const std::string& data, std::uint32_t length) {
  std::string chunk;
  for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>(length >> shift & 0xff);
  return chunk + type + data + std::string(4, '\0');  // the decoder does not check CRCs
}
std::string Chunk(const std::string& type, const std::string& data) {
  return Chunk(type, data, static_cast<std::uint32_t>(data.size()));
}
// A 4x4 RGBA PNG; its IDAT holds the 68 bytes of filter and pixel zeros, stored uncompressed.
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
// The explicit 13 is needed because the literal holds zero bytes, which would otherwise end the
// string early.
const std::string kHeader = Chunk("IHDR", std::string("\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0", 13));
// Four rows of one filter byte and 4 * 4 pixel bytes make 68, or 0x44, the stored block's length.
// With 7 bytes before and 4 after, the chunk holds 79 bytes, the number the last error case
// expects.
const std::string kPixels = Chunk("IDAT", std::string("\x78\x01\x01\x44\x00\xbb\xff", 7) + std::string(68, '\0') +
                                              std::string("\x00\x44\x00\x01", 4));
const std::string kEnd = Chunk("IEND", "");
}  // namespace

// What cannot be a whole image of the size its header claims is refused before the decoder
// allocates for it (the first case once made it ask for 2 GiB).
TEST(DecodePng, RefusesChunksTheFileCannotHold) {
  // The intact file must decode first, to 4 * 4 * 4 = 64 bytes; otherwise the cases below could
  // fail for an unrelated reason.
  ASSERT_EQ(DecodePng(kSignature + kHeader + kPixels + kEnd).rgba.size(), 64u);
  std::string big = kSignature + Chunk("IHDR", std::string("\0\0\x10\0\0\0\x10\0\x08\x06\0\0\0", 13));
  // In the cut-off case the signature and header take 8 + 25 = 33 bytes and the IDAT data starts
  // at 41, so cutting at 60 leaves 19 of its 79 bytes.
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"an IDAT claiming 1 GiB after a bad chunk",
       kSignature + kHeader + Chunk("IDAT", std::string("\x78\x01\x01\x44\x00\xbb", 6)) +
           Chunk("bAd!", "\xff\xff\xff\xff") + Chunk("IDAT", "", 1u << 30),
       "chunk IDAT of 1073741824 bytes runs past the end of the file"},
      {"a length past 2 GiB", kSignature + kHeader + Chunk("IDAT", "", 0xffffffffu) + kEnd, "runs past the end"},
      {"no IEND", kSignature + kHeader + kPixels, "no IEND chunk"},
      {"a cut-off chunk", (kSignature + kHeader + kPixels + kEnd).substr(0, 60), "runs past the end"},
      {"4096x4096 pixels from 79 bytes", big + kPixels + kEnd, "79 bytes of image data cannot hold 4096x4096 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodePng(c.bytes);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

namespace {
// The defaults of ad_order and weight are not zero, so a missing key that keeps its default can be
// told from one that was zeroed.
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
  // The first row has a key no field asks for, which must be ignored; the second gives only ad_id.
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
    // The inputs are three wrong field types, an object in place of the array, a row that is no
    // object, cut-off JSON and empty text.
    EXPECT_THROW(ReadUnits(text), RecordError) << text;
  }
}
