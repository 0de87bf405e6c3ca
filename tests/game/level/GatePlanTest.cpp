/*
 * Checks the arithmetic of a gate and the random plan of gate pairs along the course. GateChange
 * gives the effect of one gate; PlanGatePairs lays out a whole course, while PlanMiddlePair and
 * PlanLastPair are also tried alone with chosen counts. The plans are random, so the tests check
 * ranges and relations over many seeds instead of fixed layouts. Seeding comes before planning, so
 * a failing seed can be replayed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Random.h"
#include "game/level/GatePlan.h"

namespace {

const std::vector<ItemEnum> kItemEnums = {ItemEnum::Add, ItemEnum::Multiplication, ItemEnum::Division,
                                          ItemEnum::Subtraction};

// The count after the gate. GateChange returns a signed difference, not a total: 10 divided by 3
// gives -7, so the result here is 3.
int Apply(ItemEnum kind, int n, int value) { return n + GateChange(kind, n, value); }

}  // namespace

// A subtraction may take the count below zero (10 with 15 gives -15); stopping at 0 is not
// GateChange's job. Results are held within int: 2000000000 times 3 stops at the maximum, a change
// of 147483647, and one above the minimum less 5 can only move by -1.
TEST(GateChange, ArithmeticTable) {
  struct Case {
    ItemEnum kind;
    int n, valve, change;
  };
  const Case cases[] = {
      {ItemEnum::Add, 5, 12, 12},
      {ItemEnum::Add, 5, 0, 0},
      {ItemEnum::Subtraction, 10, 15, -15},
      {ItemEnum::Multiplication, 10, 3, 20},
      {ItemEnum::Division, 10, 3, -7},
      {ItemEnum::Division, 2, 3, -2},
      {ItemEnum::Division, -7, 2, 4},  // truncation toward zero: −7 / 2 = −3
      {ItemEnum::Division, 10, 0, 0},  // no change instead of a crash
      {ItemEnum::Multiplication, 2000000000, 3, std::numeric_limits<int>::max() - 2000000000},
      {ItemEnum::Add, std::numeric_limits<int>::max(), 1, 0},
      {ItemEnum::Subtraction, std::numeric_limits<int>::min() + 1, 5, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GateChange(c.kind, c.n, c.valve), c.change)
        << "kind " << static_cast<int>(c.kind) << " n " << c.n << " valve " << c.valve;
}

TEST(GatePlan, InvariantsHoldOverManySeeds) {
  const glm::vec3 start{0, 0, 0}, end{0, 0, 1600};
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    engine::Random::Seed(seed);
    // Goes in as the starting count, 1, and comes back as the count reached by taking the first
    // gate of each pair. The loop below replays that route in `n` and compares the two at the end.
    int brickMax = 1;
    auto pairs = PlanGatePairs(start, end, brickMax, 300, kItemEnums);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(pairs.size() == 12 || pairs.size() == 13);

    EXPECT_FLOAT_EQ(pairs[0].position.z, 50.0f);
    EXPECT_EQ(pairs[0].firstKind, ItemEnum::Add);
    EXPECT_EQ(pairs[0].secondKind, ItemEnum::Add);
    EXPECT_GE(pairs[0].firstValue, 5);
    EXPECT_LE(pairs[0].firstValue, 29);
    EXPECT_GE(pairs[0].secondValue, 5);
    EXPECT_LE(pairs[0].secondValue, 28);

    int n = 1;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const GatePairPlan& p = pairs[i];
      EXPECT_EQ(p.position.x, 0.0f);
      EXPECT_EQ(p.position.y, 0.0f);
      if (i > 0) {
        EXPECT_GT(p.position.z, pairs[i - 1].position.z);
      }
      EXPECT_LE(p.position.z, end.z - 20.0f);
      // With the check on the line below, this keeps the stronger kinds apart: a divider is never
      // the first gate, a multiplier never the second.
      EXPECT_NE(p.firstKind, ItemEnum::Division);
      EXPECT_NE(p.secondKind, ItemEnum::Multiplication);
      // A first gate that subtracts needs a count above 2. At 3 the half limit allows a cost of 1,
      // which leaves 2 and just meets the floor checked further down.
      if (p.firstKind == ItemEnum::Subtraction) {
        EXPECT_GT(n, 2);
        if (i + 1 < pairs.size()) {
          EXPECT_LE(2 * p.firstValue, n);  // never more than half
        }
      }
      if (p.secondKind == ItemEnum::Division) {
        EXPECT_GE(p.secondValue, 2);
        EXPECT_LE(p.secondValue, 4);
      }
      // The first gate is never the worse choice from the second pair on. The opening pair is left
      // out because its two ranges overlap, so its second value may be the larger.
      if (i > 0) {
        EXPECT_GE(Apply(p.firstKind, n, p.firstValue), Apply(p.secondKind, n, p.secondValue));
      }
      const bool last = i + 1 == pairs.size();
      // A count still short of 250 is topped up by the last pair: from 200, the first gate adds 50
      // to 100.
      if (last && n < 250) {
        EXPECT_EQ(p.firstKind, ItemEnum::Add);
        EXPECT_GE(n + p.firstValue, 250);
        EXPECT_LE(n + p.firstValue, 300);
      }
      if (last) {
        EXPECT_EQ(p.firstKind, p.secondKind);
      }
      n = Apply(p.firstKind, n, p.firstValue);
      if (!last) {
        EXPECT_GE(n, 2);
      }
    }
    EXPECT_EQ(n, brickMax);
    EXPECT_GE(brickMax, 231);  // 250..300 give or take the last pair's 10..19
    EXPECT_LE(brickMax, 319);
  }
}

// From 301, losing 1 to 50 ends at 251 to 300, inside the target range.
TEST(GatePlan, LastPairTable) {
  // 301: two Subtraction gates with the first operand 1 to 50; 100: Add to 250..300.
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    engine::Random::Seed(seed);
    GatePairPlan p;
    PlanLastPair(p, 301, 300);
    EXPECT_EQ(p.firstKind, ItemEnum::Subtraction);
    EXPECT_EQ(p.secondKind, ItemEnum::Subtraction);
    EXPECT_GE(p.firstValue, 1);
    EXPECT_LE(p.firstValue, 50);
    EXPECT_GE(p.secondValue, p.firstValue);

    // The same `p` is passed again, so the call has to overwrite the kinds and values left by the
    // one before.
    PlanLastPair(p, 100, 300);
    EXPECT_EQ(p.firstKind, ItemEnum::Add);
    EXPECT_GE(100 + p.firstValue, 250);
    EXPECT_LE(100 + p.firstValue, 300);
    EXPECT_GE(p.secondValue, 1);
    EXPECT_LT(p.secondValue, p.firstValue);

    // 275 is already in the target range, so the kind is left open and only the size is checked.
    PlanLastPair(p, 275, 300);
    EXPECT_EQ(p.firstKind, p.secondKind);
    EXPECT_GE(p.firstValue, 10);
    EXPECT_LE(p.firstValue, 19);
  }
}

TEST(GatePlan, SmallCountsNeverSubtractAndMultipliersFitTheCount) {
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    engine::Random::Seed(seed);
    for (int n : {2, 3, 75, 76, 150, 151, 400}) {
      GatePairPlan p;
      PlanMiddlePair(p, n, 300, kItemEnums);
      if (n <= 2) {
        EXPECT_NE(p.firstKind, ItemEnum::Subtraction);
      }
      // 75 is the last count that may be tripled, to 225; from 76 on the factor is at most 2.
      if (p.firstKind == ItemEnum::Multiplication) {
        EXPECT_LE(p.firstValue, n <= 75 ? 3 : 2) << n;
      }
      // Only 400 among these counts gets here, where an Add may give at most 100.
      if (p.firstKind == ItemEnum::Add && n > 305) {
        EXPECT_LE(p.firstValue, n - 300);
      }
    }
  }
}
