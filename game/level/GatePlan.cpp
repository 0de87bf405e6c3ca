/*
 * Plans a run's gates before any of them is placed. PlanGatePairs walks from start to end, giving
 * each pair its position and values while one running count, brickMax, follows the gate the plan
 * takes. PlanMiddlePair and PlanLastPair choose from that count, so pairs must be planned in
 * order, and the caller gets it back advanced.
 */
#include "game/level/GatePlan.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/core/Tuning.h"

namespace {

using engine::Random;

constexpr float kFirstPairAhead = 50.0f;
constexpr float kFinishMargin = 20.0f;

}  // namespace

void PlanMiddlePair(GatePairPlan& pair, int n, int brickTop, const std::vector<ItemEnum>& itemEnums) {
  const int T = brickTop;
  const int u = T / n;
  // With n at 2 or less the draw starts at 30, past the subtraction share; once n is over half of
  // T it stops at 80, where multiplication begins. n must not be 0, since it divides T.
  const float lo = n <= 2 ? 300.0f : 0.0f;
  const float hi = u < 2 ? 800.0f : 1000.0f;
  const float v = Random::Range(lo, hi) / 10.0f;

  ItemEnum drawn = ItemEnum::Subtraction;
  int h = 0;
  if (v >= 80.0f) {
    pair.firstKind = ItemEnum::Multiplication;
    drawn = itemEnums[static_cast<size_t>(Random::Range(0, 4))];
    // The factor stays within T / n: at T = 300 and n = 100, u is 3 and the product cannot pass
    // 300.
    h = Random::Range(2, std::clamp(u, 2, 4));
  } else if (v < 30.0f) {
    pair.firstKind = ItemEnum::Subtraction;
    h = Random::Range(1, n / 2);
  } else {
    pair.firstKind = ItemEnum::Add;
    drawn = itemEnums[static_cast<size_t>(Random::Range(0, 4))];
    const int c = n > T + 5 ? n - T : 40;
    h = std::clamp(Random::Range(2, 40), 1, c);
  }
  pair.firstValue = h;

  if (pair.firstKind == ItemEnum::Subtraction) {
    pair.secondKind = ItemEnum::Subtraction;
    pair.secondValue = Random::Range(h + 1, h + 30);
    return;
  }
  const bool multiply = pair.firstKind == ItemEnum::Multiplication;
  switch (drawn) {
    case ItemEnum::Add:
    case ItemEnum::Multiplication:
      pair.secondKind = ItemEnum::Add;
      // The decoy adds less than the plan's gate gains: for n = 50 and X3 the gain is 100, so it
      // stops at 99.
      pair.secondValue = multiply ? Random::Range(2, n * (h - 1)) : Random::Range(1, h);
      break;
    case ItemEnum::Subtraction:
      pair.secondKind = ItemEnum::Subtraction;
      pair.secondValue = Random::Range(2, 30);
      break;
    case ItemEnum::Division:
      pair.secondKind = ItemEnum::Division;
      pair.secondValue = multiply ? Random::Range(2, 4) : Random::Range(2, 5);
      break;
  }
}

void PlanLastPair(GatePairPlan& pair, int n, int brickTop, int bandLow) {
  const int T = brickTop;
  if (n < bandLow) {
    pair.firstKind = pair.secondKind = ItemEnum::Add;
    // Lands n + h between bandLow and T: with n = 100 and a band of 250 to 300, h is 150 to 200.
    const int h = Random::Range(bandLow - n, T - n + 1);
    pair.firstValue = h;
    pair.secondValue = h + Random::Range(1 - h, 0);
  } else if (n > T) {
    pair.firstKind = pair.secondKind = ItemEnum::Subtraction;
    const int h = Random::Range(n - T, n - bandLow);
    pair.firstValue = h;
    pair.secondValue = h + Random::Range(0, 20);
  } else {
    const int c = Random::Range(1, 20);
    const bool add = c % 2 == 1;
    pair.firstKind = pair.secondKind = add ? ItemEnum::Add : ItemEnum::Subtraction;
    const int h = Random::Range(10, 20);
    const int d = Random::Range(1, 10);
    pair.firstValue = h;
    pair.secondValue = add ? h - d : h + d;
  }
}

std::vector<GatePairPlan> PlanGatePairs(glm::vec3 pointStart, glm::vec3 pointEnd, int& brickMax, int brickTop,
                                        const std::vector<ItemEnum>& itemEnums) {
  const TuningValues& tuning = Tuning::Get();
  const int L = Random::Range(tuning.gatePairsMin, tuning.gatePairsMax + 1);
  std::vector<GatePairPlan> pairs(static_cast<size_t>(L));
  float zPrev = pointStart.z;
  for (int f = 0; f < L; ++f) {
    GatePairPlan& pair = pairs[static_cast<size_t>(f)];
    const int n = brickMax;

    float z = pointStart.z + kFirstPairAhead;
    if (f >= 1) {
      const int k = L - f;
      // The k pairs still to place share the stretch that ends 20 short of pointEnd, and this one
      // may use at most 1/k of it. With 1000 left and k = 4, r is 125 and the step 125 to 250.
      const float r = (pointEnd.z - zPrev - kFinishMargin) / (2.0f * static_cast<float>(k));
      z = Random::Range(zPrev + r, zPrev + 2.0f * r);
    }
    pair.position = {pointStart.x, pointStart.y, z};
    zPrev = z;

    if (f == 0) {
      // Even from a count of 1 this leaves at least 6, so a middle pair gets the n of 2 or more it
      // needs.
      pair.firstKind = pair.secondKind = ItemEnum::Add;
      pair.firstValue = Random::Range(5, 30);
      pair.secondValue = Random::Range(5, 29);
    } else if (f < L - 1) {
      PlanMiddlePair(pair, n, brickTop, itemEnums);
    } else {
      PlanLastPair(pair, n, brickTop, tuning.planLastBandLow);
    }

    // The plan follows the gate it takes (never a division).
    brickMax = GateResult(pair.firstKind, n, pair.firstValue);
    pair.firstOnLeft = Random::Range(0, 100) >= 50;
  }
  return pairs;
}
