/*
 * Builds the layer table from JSON and holds the one in force. FromJson fills a separate table and
 * throws at the first fault, so Load replaces the current table only after the whole file has
 * passed. A layer's index is its position in the list, and the two masks of a pair are written
 * together, which keeps meeting symmetric.
 */
#include "engine/physics/CollisionLayers.h"

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

namespace {
CollisionLayers& CurrentTable() {
  static CollisionLayers table;
  return table;
}
}  // namespace

CollisionLayers::CollisionLayers() : names_{"Default"}, masks_{1u} {}

CollisionLayers CollisionLayers::FromJson(const json& j, const std::string& file) {
  // Always throws, so each check below can rely on the ones before it.
  auto fail = [&](const std::string& where, const std::string& what) {
    throw AssetError(file + ": " + where + ": " + what);
  };
  if (!j.is_object()) fail("/", "expected {\"layers\": […], \"collisions\": […]}");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "layers" && it.key() != "collisions") fail("/" + it.key(), "unknown field");

  CollisionLayers table;
  // The constructor's "Default" layer goes: the file's list is complete, and its first name gets
  // index 0.
  table.names_.clear();
  table.masks_.clear();
  // A missing field becomes a null value, which the array check then rejects.
  const json& layers = j.contains("layers") ? j["layers"] : json();
  if (!layers.is_array() || layers.empty()) fail("/layers", "expected an array of layer names");
  if (layers.size() > kMaxLayers) fail("/layers", "at most 32 layers (got " + std::to_string(layers.size()) + ")");
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string where = "/layers/" + std::to_string(i);
    if (!layers[i].is_string() || layers[i].get<std::string>().empty()) fail(where, "expected a layer name");
    std::string name = layers[i].get<std::string>();
    if (table.Find(name) >= 0) fail(where, "layer \"" + name + "\" is listed twice");
    table.names_.push_back(std::move(name));
    // A new layer meets nothing, not even itself, until a pair such as ["Car", "Car"] says so.
    table.masks_.push_back(0u);
  }

  const json& pairs = j.contains("collisions") ? j["collisions"] : json::array();
  if (!pairs.is_array()) fail("/collisions", "expected an array of [\"LayerA\", \"LayerB\"] pairs");
  for (size_t i = 0; i < pairs.size(); ++i) {
    const std::string where = "/collisions/" + std::to_string(i);
    const json& pair = pairs[i];
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      fail(where, "expected a pair of layer names [\"LayerA\", \"LayerB\"]");
    int a = table.Find(pair[0].get<std::string>());
    int b = table.Find(pair[1].get<std::string>());
    for (int k = 0; k < 2; ++k)
      if ((k == 0 ? a : b) < 0)
        fail(where, "unknown layer \"" + pair[k].get<std::string>() + "\"; list it under \"layers\"");
    // With layers Default, Car, Trigger, the pair ["Car", "Trigger"] gives a = 1 and b = 2: Car's
    // mask gains 4 and Trigger's gains 2. Listing a pair twice changes nothing.
    table.masks_[static_cast<size_t>(a)] |= 1u << b;
    table.masks_[static_cast<size_t>(b)] |= 1u << a;
  }
  return table;
}

bool CollisionLayers::Load(std::string_view resourcePath) {
  const json* data = Resources::LoadJson(resourcePath);
  if (!data) return false;  // Resources logged why
  try {
    SetCurrent(FromJson(*data, std::string(resourcePath) + ".json"));
    return true;
  } catch (const AssetError& e) {
    Log::Error(std::string("physics: ") + e.what() + "; the collision layers stay as they were");
    return false;
  }
}

const CollisionLayers& CollisionLayers::Current() { return CurrentTable(); }
// Assigned in place, so a reference from Current() reads the new table from here on.
void CollisionLayers::SetCurrent(CollisionLayers layers) { CurrentTable() = std::move(layers); }

int CollisionLayers::Find(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
