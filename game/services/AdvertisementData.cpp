/*
 * Reads a table of rows, each a category with an android and an ios value, from JSON text or from
 * the AdvertisementData asset. Both ways share ReadTable, which throws RecordError on a wrong
 * shape. ReadRemoteConfigJson passes that error to its caller, while LoadAdvertisementData logs it
 * and returns null.
 */
#include "game/services/AdvertisementData.h"

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace {

RemoteConfigJson ReadTable(const nlohmann::json& object) {
  if (!object.is_object()) throw engine::RecordError("expected a JSON object");
  RemoteConfigJson table;
  auto rows = object.find("remoteConfigDatas");
  // A missing key gives an empty table, while a key that holds something other than an array is an
  // error.
  if (rows == object.end()) return table;
  if (!rows->is_array()) throw engine::RecordError("\"remoteConfigDatas\": expected an array of rows");
  for (size_t i = 0; i < rows->size(); ++i) {
    RemoteConfigData row;
    try {
      engine::ReadRecord((*rows)[i], row, engine::Field("Category", &RemoteConfigData::Category),
                         engine::Field("gailv_android", &RemoteConfigData::gailv_android),
                         engine::Field("gailv_ios", &RemoteConfigData::gailv_ios));
    } catch (const engine::RecordError& e) {
      // One bad row rejects the whole table. Rows count from 0, so the second is reported as row
      // 1.
      throw engine::RecordError("\"remoteConfigDatas\" row " + std::to_string(i) + ": " + e.what());
    }
    table.remoteConfigDatas.push_back(std::move(row));
  }
  return table;
}

}  // namespace

RemoteConfigJson ReadRemoteConfigJson(std::string_view text) { return ReadTable(engine::ParseRecordJson(text)); }

std::unique_ptr<AdvertisementData> LoadAdvertisementData() {
  const nlohmann::json* asset = engine::Resources::LoadJson("AdvertisementData");
  if (!asset) return nullptr;
  try {
    auto data = std::make_unique<AdvertisementData>();
    if (!asset->is_object() || !asset->contains("CurrendRemoteComfigJson"))
      throw engine::RecordError("expected an object with \"CurrendRemoteComfigJson\"");
    data->CurrendRemoteComfigJson = ReadTable(asset->at("CurrendRemoteComfigJson"));
    return data;
  } catch (const engine::RecordError& e) {
    engine::Log::Error(std::string("assets: AdvertisementData: ") + e.what() +
                       "; the game runs without a probability table");
    return nullptr;
  }
}
