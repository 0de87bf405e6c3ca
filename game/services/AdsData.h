#pragma once

#include <string_view>
#include <vector>

#include "game/services/AdsInfo.h"

/// The ad placements of the two phone platforms, read from their
/// tab-separated tables. The game plays by the Android list.
struct AdsData {
  std::vector<AdsInfo> IosAppLovinMax;
  std::vector<AdsInfo> AndroidAppLovinMax;

  /// Rebuilds AndroidAppLovinMax from "AdvertisementData_AppLovinMax_Android".
  void GetAndroidAppLovinMaxInfo();
  /// Rebuilds IosAppLovinMax from "AdvertisementData_AppLovinMax_IOS".
  void GetIOSAppLovinMaxInfo();

  /// Empties `target` and fills it from a table: a header line, then one
  /// placement a line (name, kind, description, unit list as a JSON array;
  /// further cells ignored), each line ended by a line feed. A bad line is an
  /// error line naming it and ends the import; the placements before it stay.
  /// Returns false on such an error.
  static bool Import(std::string_view text, std::string_view origin, std::vector<AdsInfo>& target);
  /// Parses an ad-unit list (a JSON array) and orders it by ad_order, keeping
  /// the table's order among equal ranks. Throws engine::RecordError.
  static std::vector<AdsIDJson> ParseUnits(std::string_view jsonArray);
};
