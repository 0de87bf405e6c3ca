#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/level/ItemEnum.h"

/// One pair of gates as the level generator lays it out.
struct GatePairPlan {
  glm::vec3 position{0.0f};            // the pair's centre; gates stand at x ∓ 6
  ItemEnum firstKind = ItemEnum::Add;  // the gate the plan takes
  int firstValue = 0;
  ItemEnum secondKind = ItemEnum::Add;  // the decoy
  int secondValue = 0;
  bool firstOnLeft = false;  // the coin toss: gate a at x − 6
};

/// Lays out a run's gate pairs along the planned path from `pointStart` to
/// `pointEnd`, advancing `brickMax` (the planned count) pair by pair and
/// drawing from `itemEnums` for the decoys. Uses engine::Random in the order
/// the generator has always drawn.
std::vector<GatePairPlan> PlanGatePairs(glm::vec3 pointStart, glm::vec3 pointEnd, int& brickMax, int brickTop,
                                        const std::vector<ItemEnum>& itemEnums);

/// A middle pair for a planned count `n` (≥ 2): the plan's gate grows, shrinks
/// or multiplies within reach of the ceiling; the decoy is never better.
void PlanMiddlePair(GatePairPlan& pair, int n, int brickTop, const std::vector<ItemEnum>& itemEnums);
/// The last pair: brings a planned count `n` into 250 to 300.
void PlanLastPair(GatePairPlan& pair, int n, int brickTop, int bandLow = 250);
