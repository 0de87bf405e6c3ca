#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The kind of waterfall that serves a placement.
enum class AdsType : int { banner = 0, interstitial = 1, rewarded = 2 };

/// The AdsType whose name is exactly `name` (case-sensitive), if any.
std::optional<AdsType> AdsTypeNamed(std::string_view name);

/// One ad unit of a placement: the network that serves it, that network's
/// unit id, and its rank in the waterfall (smaller is tried earlier).
struct AdsIDJson {
  std::string ad_source;
  std::string ad_id;
  int ad_order = 0;
};

/// The JSON form of an ad-unit list: {"InfoList": [ … ]}.
struct AdsIDJsons {
  std::vector<AdsIDJson> InfoList;
};

/// One placement, asked for by `Name`.
struct AdsInfo {
  std::string Name;
  ::AdsType AdsType = ::AdsType::banner;
  std::string Dscribe;
  /// In waterfall order: ascending ad_order.
  std::vector<AdsIDJson> AdsIDJsons;
};
