#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::adsdk {

/// How the local ad network behaves, from "ad_network.json" in the data
/// folder. Every key is optional; the defaults are what a player finds
/// normal: every load fills after about a second, every ad shows.
struct LocalNetworkSettings {
  static constexpr const char* kFileName = "ad_network.json";
  /// A larger file is refused unread: the settings fit in a few hundred bytes.
  static constexpr std::size_t kLargestFile = 64 * 1024;

  float fill_rate = 1.0f;             // share of loads that bring an ad, 0..1
  float load_seconds = 1.0f;          // from a load request to its result
  float display_failure_rate = 0.0f;  // share of shows that fail, 0..1
  float start_seconds = 0.5f;         // from InitializeSdk to the ready event
  float close_after_seconds = 3.0f;   // the overlay's close button appears then
  float video_seconds = 5.0f;         // a rewarded video earns its reward at its end
  bool reward_on_completion = true;   // false: a network that never pays
  bool duplicate_rewards = false;     // send every reward event twice, as real networks now and then do
  std::optional<std::uint64_t> seed;  // fills and failures; unset: the seed the game passes

  /// The file's values over the defaults. A missing file is the defaults; one
  /// that cannot be read (not a regular file, too large) or is not a JSON
  /// object is an error line naming it and the defaults; a value out of range
  /// or of the wrong type is an error line naming the key, which keeps its default.
  static LocalNetworkSettings Load(const std::filesystem::path& file);
  /// The same from JSON text; `origin` names it in error lines.
  static LocalNetworkSettings Parse(const std::string& text, const std::string& origin);
};

}  // namespace platform::adsdk
