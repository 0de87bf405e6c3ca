#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Random, IntegerRangeExcludesTheUpperBound) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(-4, -3), -4);
}

TEST(Random, FloatRangeCanReturnBothEnds) {
  // A narrow lattice check: over many draws of a tiny range the ends come up.
  Random::Seed(11);
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 200000; ++i) {
    float v = Random::Range(0.1f, 0.5f);
    ASSERT_GE(v, 0.1f);
    ASSERT_LE(v, 0.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.1001f);
  EXPECT_GT(hi, 0.4999f);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

// A seed gives the same game on every standard library: these values come from a
// separate implementation of mt19937_64 and of Random's mapping, not from this build.
TEST(Random, TheFirstValuesOfASeedArePinned) {
  Random::Seed(7);
  std::vector<int> draws;
  for (int i = 0; i < 6; ++i) draws.push_back(Random::Range(0, 100));
  EXPECT_EQ(draws, (std::vector<int>{75, 94, 11, 89, 14, 5}));
  EXPECT_EQ(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), 1428175325);
  EXPECT_EQ(Random::Range(5, -5), 5);  // (b, a] when a > b
  EXPECT_EQ(Random::Range(12, 14), 12);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), 0.7179057002067566f);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), 0.7557450532913208f);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), 0.5961887836456299f);
  EXPECT_EQ(Random::Range(30.0f, 80.0f), 49.87227249145508f);
}

TEST(Random, SeedingRepeatsTheSequence) {
  Random::Seed(42);
  int a = Random::Range(0, 1000000);
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(Log, CaptureKeepsExactUtf8Lines) {
  LogCapture log;
  Log::Info("退出");
  Log::Warning("Sound: BG not found!");
  Log::Error("未找到该UI界面：MainUI");
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Info, "退出"},
                                               {LogLevel::Warning, "Sound: BG not found!"},
                                               {LogLevel::Error, "未找到该UI界面：MainUI"}}));
  EXPECT_EQ(log.Count(LogLevel::Info, "退出"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "退出"), 0);
}
