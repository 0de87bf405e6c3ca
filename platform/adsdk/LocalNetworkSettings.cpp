/*
 * Turns a JSON file into the local ad network's settings, starting from the defaults so that a bad
 * or absent key affects only itself. Load reads the file and hands its text to Parse, which passes
 * numbers and flags through range and type checks and handles the seed itself. Problems are logged
 * rather than returned to the caller.
 */
#include "platform/adsdk/LocalNetworkSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace platform::adsdk {
namespace {

void Complain(const std::string& origin, const std::string& what) {
  engine::Log::Error("adsdk: " + origin + ": " + what + "; the default is used");
}

void ReadNumber(const nlohmann::json& json, const char* key, float& out, float lo, float hi,
                const std::string& origin) {
  auto it = json.find(key);
  if (it == json.end()) return;
  // The type test comes first because get<double> throws on a value such as a string. Both bounds
  // are allowed: a fill_rate of 1 is taken, while 1.5 is reported and leaves the default.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
    Complain(origin,
             std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return;
  }
  out = it->get<float>();
}

void ReadFlag(const nlohmann::json& json, const char* key, bool& out, const std::string& origin) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if (!it->is_boolean()) {
    Complain(origin, std::string("\"") + key + "\" must be true or false");
    return;
  }
  out = it->get<bool>();
}

}  // namespace

LocalNetworkSettings LocalNetworkSettings::Parse(const std::string& text, const std::string& origin) {
  LocalNetworkSettings settings;
  // The last argument turns parse exceptions off; malformed text gives a discarded value, caught
  // below.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Error("adsdk: " + origin + " is not a JSON object; the local ad network uses its defaults");
    return settings;
  }
  ReadNumber(json, "fill_rate", settings.fill_rate, 0.0f, 1.0f, origin);
  ReadNumber(json, "load_seconds", settings.load_seconds, 0.0f, 600.0f, origin);
  ReadNumber(json, "display_failure_rate", settings.display_failure_rate, 0.0f, 1.0f, origin);
  ReadNumber(json, "start_seconds", settings.start_seconds, 0.0f, 600.0f, origin);
  ReadNumber(json, "close_after_seconds", settings.close_after_seconds, 0.0f, 600.0f, origin);
  ReadNumber(json, "video_seconds", settings.video_seconds, 0.0f, 600.0f, origin);
  ReadFlag(json, "reward_on_completion", settings.reward_on_completion, origin);
  ReadFlag(json, "duplicate_rewards", settings.duplicate_rewards, origin);
  if (auto it = json.find("seed"); it != json.end()) {
    // The parser marks 7 as unsigned, but not -7 or 7.0; those are reported and the seed stays
    // unset.
    if (it->is_number_unsigned())
      settings.seed = it->get<std::uint64_t>();
    else
      Complain(origin, "\"seed\" must be a whole number of 0 or more");
  }
  return settings;
}

LocalNetworkSettings LocalNetworkSettings::Load(const std::filesystem::path& file) {
  std::string why;
  const auto text = engine::ReadRegularFile(file, kLargestFile, why);
  if (text) return Parse(*text, file.string());
  // A missing file is normal and stays silent. The test matches ReadRegularFile's exact wording,
  // so the two must change together.
  if (why != "not found")
    engine::Log::Error("adsdk: " + file.string() + ": " + why + "; the local ad network uses its defaults");
  return {};
}

}  // namespace platform::adsdk
