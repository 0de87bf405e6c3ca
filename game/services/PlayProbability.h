#pragma once

#include <string_view>
#include <vector>

#include "game/services/AdvertisementData.h"

/// The chance, 0 to 1, that a gated play request of `category` goes ahead:
/// the first row naming it governs (the iOS or the Android column), clamped
/// to 0..1, a NaN counting as 0. A category with no row always plays (1).
float PlayProbability(const std::vector<RemoteConfigData>& rows, std::string_view category, bool ios);
