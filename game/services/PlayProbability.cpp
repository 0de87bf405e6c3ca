/*
 * Turns the probability table into one play chance for a placement.
 */
#include "game/services/PlayProbability.h"

#include <algorithm>
#include <cmath>

float PlayProbability(const std::vector<RemoteConfigData>& rows, std::string_view category, bool ios) {
  for (const RemoteConfigData& row : rows) {
    if (row.Category != category) continue;
    const float p = ios ? row.gailv_ios : row.gailv_android;
    // NaN is tested first, since clamp's comparisons would let it through.
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
  }
  return 1.0f;
}
