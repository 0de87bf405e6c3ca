/*
 * Takes a recording through its file and back and compares it field by field, then hands Decode
 * bytes it must turn down. Both tests start from Sample(), whose frames mix long repeats with
 * changes so that the encoding meets both. The first test needs a temporary folder; the second
 * damages encoded bytes in memory and reads only the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/host/CommandLine.h"
#include "game/host/Recording.h"
#include "tests/support/TempDir.h"

namespace {

Recording Sample() {
  Recording r;
  r.game = CommandLine::Version();
  r.seed = 18446744073709551557ull;  // beyond what a JSON number holds exactly
  r.language = "zh";
  r.development = true;
  r.screen = {540, 960};
  r.store = {{"Coin", {false, 1200, 0.0}}, {"GetCoinMultiple", {true, 0, 0.1f}}, {"Level", {false, 3, 0.0}}};
  r.files = {{"ad_network.json", "{\"fill_rate\": 0.5}"}};
  r.tuning = "{\"bricks\": {}}";
  const float steps[] = {1.0f / 60.0f, 0.0173f, 0.1f};
  for (int i = 0; i < 400; ++i) {
    Recording::Frame f;
    // Frames 0 to 299 share one step; from 300 on it alternates, 0.0173 on even frames and 0.1 on
    // odd ones, so no two neighbours there are equal.
    f.dt = i < 300 ? steps[0] : steps[1 + i % 2];
    f.pointer.held = i >= 10 && i < 200;
    f.pointer.pressed = i == 10;
    // Frame 200 is the first one no longer held: 199 is held, 200 is released.
    f.pointer.released = i == 200;
    // Integer division moves x once every 20 frames: 270 for frames 0 to 19, 273.5 for 20 to 39.
    // The frames between are exact repeats.
    f.pointer.position = {270.0f + static_cast<float>(i / 20) * 3.5f, 480.25f};
    f.screen = i < 350 ? glm::ivec2(540, 960) : glm::ivec2(1280, 720);  // the window was resized
    r.frames.push_back(f);
  }
  return r;
}

}  // namespace

TEST(Recording, ComesBackFromItsFileAsItWasAndStaysSmall) {
  const Recording r = Sample();
  testing_support::TempDir dir;
  std::string error;
  ASSERT_TRUE(r.Save(dir.Path() / "a.slabrec", error)) << error;
  const std::optional<Recording> back = Recording::Load(dir.Path() / "a.slabrec", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->game, r.game);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->language, r.language);
  EXPECT_EQ(back->development, r.development);
  EXPECT_EQ(back->screen, r.screen);
  EXPECT_EQ(back->store, r.store);
  EXPECT_EQ(back->files, r.files);
  EXPECT_EQ(back->tuning, r.tuning);
  EXPECT_EQ(back->frames, r.frames);
  // Frames that repeat the one before cost a byte per 128 of them.
  EXPECT_LT(r.Encode().size(), 1200u);
  // Written through a temporary file and a rename: nothing else is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A file that is not a whole recording of this game is one line saying what it is.
TEST(Recording, RefusesAnotherFormatAnotherVersionAndADamagedFileWithOneLine) {
  const std::string good = Sample().Encode();
  Recording otherGame = Sample();
  // Encoded afresh below, so these bytes are whole and the version alone is refused.
  otherGame.game = "slabway 0.0.1";
  std::string otherFormat = good;
  // Byte 8 carries the format number.
  otherFormat[8] = 2;
  std::string flipped = good;
  // One bit changes and the length stays, so size alone cannot reveal it.
  flipped[good.size() / 2] ^= 0x10;
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", "not a Slabway recording"},
      {"a picture", "\x89PNG\r\n\x1a\n and more", "not a Slabway recording"},
      {"another format", otherFormat, "a recording in format 2; this game reads format 1"},
      {"another version", otherGame.Encode(), "recorded by slabway 0.0.1; this is " + CommandLine::Version()},
      {"cut short", good.substr(0, good.size() - 40), "damaged"},
      {"cut in its header", good.substr(0, 10), "damaged"},
      {"a byte changed", flipped, "damaged"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Recording::Decode(c.bytes, "r.slabrec", error)) << c.name;
    // rfind from position 0 can match only at the start, so this means "begins with the name given
    // to Decode".
    EXPECT_EQ(error.rfind("r.slabrec: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
  }
}
