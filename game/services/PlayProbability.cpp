#include "game/services/PlayProbability.h"

#include <cmath>

float PlayProbability(const std::vector<RemoteConfigData>& rows, std::string_view category, bool ios) {
  for (const RemoteConfigData& row : rows) {
    if (row.Category != category) continue;
    const float p = ios ? row.gailv_ios : row.gailv_android;
    // Scaled to a whole percentage by the caller: NaN or a huge value would not convert to an int.
    if (std::isnan(p) || p <= 0.0f) return 0.0f;
    return p >= 1.0f ? 1.0f : p;
  }
  return 1.0f;
}
