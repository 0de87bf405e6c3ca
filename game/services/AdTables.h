#pragma once

#include <memory>

#include "game/core/Single.h"
#include "game/services/AdsData.h"
#include "game/services/AdvertisementData.h"

/// The ad configuration read at start-up: the placements the ads controller
/// builds its waterfalls from, and the interstitial probability table that
/// remote configuration may replace.
class AdTables : public SolvForever::Single<AdTables> {
 public:
  /// The ad placements of the data asset "AdsData".
  std::unique_ptr<::AdsData> AdsData;
  /// The interstitial probability table in force, loaded from the data asset "AdvertisementData";
  /// null when the asset is missing or broken. Remote configuration replaces its table.
  std::unique_ptr<::AdvertisementData> AdvertisementData;

 protected:
  AdTables();
  friend class SolvForever::Single<AdTables>;
};
