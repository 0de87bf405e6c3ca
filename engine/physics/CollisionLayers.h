#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// Named collision layers and which pairs of them meet (collide, or enter
/// each other's triggers). One table serves the whole game: set it at
/// start-up, before templates are loaded, since colliders name their layer.
class CollisionLayers {
 public:
  static constexpr int kMaxLayers = 32;

  /// One layer, "Default", meeting itself.
  CollisionLayers();

  /// {"layers": ["Default", "Car", …], "collisions": [["Car", "Trigger"], …]};
  /// pairs not listed never meet. Throws AssetError naming `file`.
  static CollisionLayers FromJson(const nlohmann::json& json, const std::string& file);
  /// Loads the data asset at `resourcePath` and makes it current. A missing or
  /// broken asset logs an error and keeps the current table.
  static bool Load(std::string_view resourcePath);

  static const CollisionLayers& Current();
  static void SetCurrent(CollisionLayers layers);

  /// The layer's index, or -1 when there is none of that name.
  int Find(std::string_view name) const;
  const std::vector<std::string>& Names() const { return names_; }
  /// Bit j is set when layer `layer` meets layer j.
  std::uint32_t Mask(int layer) const { return masks_[static_cast<size_t>(layer)]; }
  bool Meet(int a, int b) const { return (Mask(a) >> b) & 1u; }

 private:
  std::vector<std::string> names_;
  std::vector<std::uint32_t> masks_;
};

}  // namespace engine
