/*
 * Checks the lookup that turns a table of ad categories into a probability. The first row with
 * exactly the asked name decides, the platform flag picks one of its two numbers, and the result
 * is held between 0 and 1. A category without a row gives 1, while a value that is not a number
 * gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/services/PlayProbability.h"

TEST(PlayProbability, TheFirstRowOfTheCategoryGovernsClampedToZeroToOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<RemoteConfigData> rows;
    const char* category;
    bool ios;
    float expected;
  };
  // The two numbers differ so that a mixed-up platform shows: the first answers ios = false, the
  // second ios = true.
  const std::vector<RemoteConfigData> usual{{"interstitial", 0.7f, 0.4f}};
  for (const Case& c : {
           Case{usual, "interstitial", false, 0.7f},
           Case{usual, "interstitial", true, 0.4f},
           Case{usual, "banner", false, 1.0f},  // no row: no gate
           Case{{}, "interstitial", false, 1.0f},
           Case{{{"interstitial", 0.1f, 0.1f}, {"interstitial", 0.9f, 0.9f}}, "interstitial", false, 0.1f},
           Case{{{"banner", 0.2f, 0.2f}, {"interstitial", 0.5f, 0.5f}}, "interstitial", false, 0.5f},
           Case{{{"Interstitial", 0.2f, 0.2f}}, "interstitial", false, 1.0f},  // exact match only
           Case{{{"interstitial", 1.5f, 0.0f}}, "interstitial", false, 1.0f},
           Case{{{"interstitial", -0.5f, 0.0f}}, "interstitial", false, 0.0f},
           Case{{{"interstitial", inf, 0.0f}}, "interstitial", false, 1.0f},
           Case{{{"interstitial", -inf, 0.0f}}, "interstitial", false, 0.0f},
           Case{{{"interstitial", nan, 0.0f}}, "interstitial", false, 0.0f},
           Case{{{"interstitial", 0.0f, nan}}, "interstitial", true, 0.0f},
       }) {
    const float p = PlayProbability(c.rows, c.category, c.ios);
    EXPECT_FALSE(std::isnan(p));
    EXPECT_EQ(p, c.expected) << c.category << " ios=" << c.ios;
  }
}
