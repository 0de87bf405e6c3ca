/*
 * Checks how a list of arguments becomes options: Parse gives back either the options or nothing,
 * with the reason in the error string the caller passes. The parser is called directly, so no game
 * is started. Command lines are written as plain text and split into words first, then the parsed
 * values, the reason for a refusal or the audio choice made by SessionOptionsFor is compared with
 * what the test expects.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/host/CommandLine.h"
#include "game/host/Launch.h"
#include "tests/support/TempDir.h"

namespace {

// Splits on white space alone and knows no quotes, so a value with a space in it would become two
// arguments. An empty line gives an empty list, not one empty word.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

TEST(CommandLine, ValuesComeAfterASpaceOrAnEqualsSign) {
  std::string error;
  const auto spaced = CommandLine::Parse(Words("--headless --seconds 2.5 --seed 9 --lang zh"), error);
  const auto joined = CommandLine::Parse(Words("--headless --seconds=2.5 --seed=9 --lang=zh"), error);
  // Both results are dereferenced below, so a refusal has to end the test here.
  ASSERT_TRUE(spaced && joined) << error;
  for (const auto& c : {*spaced, *joined}) {
    EXPECT_FLOAT_EQ(c.seconds, 2.5f);
    EXPECT_EQ(c.seed, 9u);
    EXPECT_EQ(c.language, "zh");
  }
  const auto shot = CommandLine::Parse(Words("--screenshot=a.png --at=3 --size=1000x560"), error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->screenshot, "a.png");
  EXPECT_EQ(shot->screenshotSize[0], 1000);
  EXPECT_EQ(shot->screenshotSize[1], 560);
  EXPECT_TRUE(CommandLine::Parse({"-h"}, error)->help);
  EXPECT_TRUE(CommandLine::Parse({"--version"}, error)->version);
  // A search by rfind from position 0 can match only at the start, so this asks for the prefix and
  // leaves the version text after it free.
  EXPECT_EQ(CommandLine::Version().rfind("slabway ", 0), 0u);
}

// The expected text is a part of the message. Where a line holds several flags it also fixes which
// one is blamed: "--replay r.slabrec --headless --autoplay" must complain of --autoplay, not of
// --headless.
TEST(CommandLine, AFlagThatWouldBeIgnoredOrIsMalformedIsRefusedWithAReason) {
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"--at 2", "--at only goes with --screenshot FILE"},
      {"--size 800x600", "--size only goes with --screenshot FILE"},
      {"--headless --runs 3", "--runs only goes with --autoplay"},
      {"--headless --autoplay --seconds 30", "--seconds does not go with --autoplay"},
      {"--seconds 30", "--seconds only goes with --headless"},
      {"--headless --screenshot z.png --seconds 3", "--headless does not go with --screenshot FILE"},
      {"--screenshot w.png --autoplay --runs 3", "--runs does not go with --screenshot FILE"},
      {"--stats", "--stats only goes with --autoplay"},
      {"--headless --stats", "--stats only goes with --autoplay"},
      {"--headless --bot-steers never", "--bot-steers only goes with --autoplay"},
      {"--headless --autoplay --bot-steers left", "bad value \"left\" for --bot-steers"},
      {"--mute=yes", "--mute takes no value"},
      {"--seed", "--seed needs a value"},
      {"--seed=", "bad value \"\" for --seed"},
      {"--lang=fr", "bad value \"fr\" for --lang"},
      {"--screenshot a.png --size 10x10", "bad value \"10x10\" for --size"},
      {"-x", "unknown option \"-x\""},
      {"--headless=1", "--headless takes no value"},
      {"--replay r.slabrec --seed 3", "--seed does not go with --replay"},
      {"--replay r.slabrec --headless --autoplay", "--autoplay does not go with --replay"},
      {"--replay r.slabrec --record s.slabrec", "--record does not go with --replay"},
      {"--replay r.slabrec --data-dir d", "--data-dir does not go with --replay"},
      {"--replay r.slabrec --screenshot a.png --size 800x600", "--size does not go with --replay"},
      {"--record r.slabrec --screenshot a.png", "--screenshot does not go with --record"},
      {"--record r.slabrec --demo-run", "--demo-run does not go with --record"},
      {"--record=", "bad value \"\" for --record"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row, so that a message left by an earlier row cannot satisfy the
    // search.
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(Words(c.args), error)) << c.args;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args << ": " << error;
  }
}

TEST(CommandLine, OnlyAWindowIsHeard) {
  const struct {
    const char* line;
    bool silent;
  } cases[] = {
      {"", false},
      {"--mute", true},
      {"--headless", true},
      {"--headless --autoplay --runs 2", true},
      {"--screenshot a.png", true},
  };
  testing_support::TempDir data;
  for (const auto& c : cases) {
    std::string error;
    // The temporary folder is added to each line, so even the row "" parses two words. Its path
    // must hold no space, since Words would split it.
    auto options = CommandLine::Parse(Words(std::string(c.line) + " --data-dir " + data.Path().string()), error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(SessionOptionsFor(*options).silentAudio, c.silent) << c.line;
  }
}
