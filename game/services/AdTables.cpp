/*
 * Loads the Android placements and the probability table once, on construction.
 */
#include "game/services/AdTables.h"

AdTables::AdTables() : AdsData(std::make_unique<::AdsData>()) {
  AdsData->GetAndroidAppLovinMaxInfo();
  AdvertisementData = LoadAdvertisementData();
}
