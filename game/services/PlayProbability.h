#pragma once

#include <string_view>
#include <vector>

#include "game/services/AdvertisementData.h"

/// The chance, from 0 to 1, that a gated play of `category` goes ahead: the first row of that
/// category governs (later ones are never read); no row means no gate (1). A value above 1 counts
/// as 1, below 0 as 0, and a value that is not a number as 0.
float PlayProbability(const std::vector<RemoteConfigData>& rows, std::string_view category, bool ios);
