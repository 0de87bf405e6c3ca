#pragma once

/// What one frame of the finish run pays: whole bricks for the time collected,
/// and the time left over towards the next one.
struct BridgePace {
  int bricks = 0;
  float surplus = 0.0f;
};

/// `surplus` seconds collected at one brick per `interval` seconds (> 0).
/// Below one interval nothing is paid and the surplus stays.
BridgePace PaceBridge(float surplus, float interval);
