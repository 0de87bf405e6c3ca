/*
 * Turns tab-separated ad tables into lists of placements, each with its ad units in waterfall
 * order. The two platform getters load a table by resource name and hand its text to Import, which
 * cuts it into lines and cells, maps the kind cell to an AdsType and has ParseUnits read the units
 * cell. ParseUnits reports bad data by throwing engine::RecordError; Import turns that into an
 * error line and a false result.
 */
#include "game/services/AdsData.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace {

// The pieces are views into `text`, so its buffer must outlive them. Empty pieces are kept, which
// holds the cells in their columns: "a,,b" cut at ',' gives "a", "" and "b", and an empty text
// gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

void ImportResource(const char* path, std::vector<AdsInfo>& target) {
  // Import clears the list as well, but it is not reached when the resource fails to load; without
  // this line the old placements would stay.
  target.clear();
  if (auto text = engine::Resources::LoadText(path)) AdsData::Import(*text, path, target);
}

}  // namespace

std::optional<AdsType> AdsTypeNamed(std::string_view name) {
  if (name == "banner") return AdsType::banner;
  if (name == "interstitial") return AdsType::interstitial;
  if (name == "rewarded") return AdsType::rewarded;
  return std::nullopt;
}

void AdsData::GetAndroidAppLovinMaxInfo() {
  ImportResource("AdvertisementData_AppLovinMax_Android", AndroidAppLovinMax);
}

void AdsData::GetIOSAppLovinMaxInfo() { ImportResource("AdvertisementData_AppLovinMax_IOS", IosAppLovinMax); }

std::vector<AdsIDJson> AdsData::ParseUnits(std::string_view jsonArray) {
  const std::string wrapped = "{\"InfoList\":" + std::string(jsonArray) + "}";
  // With exceptions turned off, a syntax error comes back as a discarded value. It becomes a
  // RecordError below, the one type that Import catches.
  const nlohmann::json json = nlohmann::json::parse(wrapped, nullptr, false);
  if (json.is_discarded()) throw engine::RecordError("the unit list is not valid JSON");
  const nlohmann::json& list = json["InfoList"];
  if (!list.is_array()) throw engine::RecordError("the unit list is not a JSON array");
  AdsIDJsons units;
  for (const nlohmann::json& entry : list) {
    AdsIDJson unit;
    engine::ReadRecord(entry, unit, engine::Field("ad_source", &AdsIDJson::ad_source),
                       engine::Field("ad_id", &AdsIDJson::ad_id), engine::Field("ad_order", &AdsIDJson::ad_order));
    units.InfoList.push_back(std::move(unit));
  }
  // A stable sort: equal or negative ranks keep every unit, in table order.
  std::stable_sort(units.InfoList.begin(), units.InfoList.end(),
                   [](const AdsIDJson& a, const AdsIDJson& b) { return a.ad_order < b.ad_order; });
  return units.InfoList;
}

bool AdsData::Import(std::string_view text, std::string_view origin, std::vector<AdsInfo>& target) {
  target.clear();
  const std::vector<std::string_view> lines = Split(text, '\n');
  // Line 0 is the header; the piece after the last line feed is not a line.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::vector<std::string_view> cells = Split(lines[i], '\t');
    auto fail = [&](const std::string& what) {
      engine::Log::Error("ads: " + std::string(origin) + " line " + std::to_string(i + 1) + ": " + what +
                         "; the import stops here");
      return false;
    };
    if (cells.size() < 4) return fail("a placement needs four tab-separated cells (name, kind, description, units)");
    const std::optional<AdsType> kind = AdsTypeNamed(cells[1]);
    if (!kind) return fail("the kind \"" + std::string(cells[1]) + "\" is not banner, interstitial or rewarded");
    AdsInfo placement;
    placement.Name = cells[0];
    placement.AdsType = *kind;
    placement.Dscribe = cells[2];
    try {
      placement.AdsIDJsons = ParseUnits(cells[3]);
    } catch (const engine::RecordError& e) {
      return fail(e.what());
    }
    // Reached only when the kind and the whole unit list were good, so `target` holds no half-read
    // placement.
    target.push_back(std::move(placement));
  }
  return true;
}
