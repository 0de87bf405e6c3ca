/*
 * Turns collected time into bricks: 0.025 at 0.01 pays 2, keeps 0.005.
 */
#include "game/player/BridgePace.h"

#include <cmath>

BridgePace PaceBridge(float surplus, float interval) {
  if (surplus < interval) return {0, surplus};
  return {static_cast<int>(surplus / interval), std::fmod(surplus, interval)};
}
