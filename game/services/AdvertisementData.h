#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One row of the interstitial probability table: the chance that a gated
/// play request of the placement `Category` goes ahead.
struct RemoteConfigData {
  std::string Category;
  float gailv_android = 0.0f;
  /// Carried from the remote value; the game plays by the Android column.
  float gailv_ios = 0.0f;
};

/// The probability table, rows in JSON order.
struct RemoteConfigJson {
  std::vector<RemoteConfigData> remoteConfigDatas;
};

/// The data asset "AdvertisementData": the table in force. Remote values that
/// arrive later replace it.
struct AdvertisementData {
  RemoteConfigJson CurrendRemoteComfigJson;
};

/// Parses the text of a table, {"remoteConfigDatas": [rows]}. Throws engine::RecordError when it is
/// not JSON or a row does not fit.
RemoteConfigJson ReadRemoteConfigJson(std::string_view text);

/// The data asset at "AdvertisementData"; null, with an error line naming the asset, when it is
/// missing or does not fit.
std::unique_ptr<AdvertisementData> LoadAdvertisementData();
