/*
 * Builds the game's balance numbers in layers and checks every value on the way in. Load starts
 * from the built-in defaults, lays the asset and then the optional override file over them, and
 * keeps the result as the local base; ApplyRemote lays a remote record over that base. Each layer
 * goes through Apply, which works on a copy, checks each key against the knob table, then the
 * pairs, and only then replaces the values in force. A refused entry costs an error line and
 * leaves the old value.
 */
#include "game/core/Tuning.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace {

// One tunable number: its key in the record, where it lives, and the range it can mean.
struct Knob {
  const char* key;
  // The alternative held tells ApplyKnob whether the number must be whole, and the member pointer
  // tells it where to write.
  std::variant<int TuningValues::*, float TuningValues::*> field;
  double lowest;
  double highest;
};

constexpr double kIntTop = std::numeric_limits<int>::max();

// Both ends of a range are allowed values. An int knob's range must fit in an int, because
// ApplyKnob casts after checking this range alone.
const Knob kKnobs[] = {
    {"upgrade_first_price", &TuningValues::upgradeFirstPrice, 1, 1e9},
    {"upgrade_price_growth", &TuningValues::upgradePriceGrowth, 1.0, 10.0},
    {"upgrade_price_rounding", &TuningValues::upgradePriceRounding, 1, 1e6},
    {"bonus_step", &TuningValues::bonusStep, 0.0, 10.0},
    {"coins_per_tile_point", &TuningValues::coinsPerTilePoint, 0, 1e5},
    {"ad_reward_multiple", &TuningValues::adRewardMultiple, 1, 100},
    {"starting_bricks_per_level", &TuningValues::startingBricksPerLevel, 1, 100},
    {"gate_pairs_min", &TuningValues::gatePairsMin, 2, 40},
    {"gate_pairs_max", &TuningValues::gatePairsMax, 2, 40},
    {"plan_ceiling", &TuningValues::planCeiling, 20, 100000},
    {"plan_last_band_low", &TuningValues::planLastBandLow, 10, 100000},
    {"continue_ads", &TuningValues::continueAds, 1, 10},
    {"interstitial_probability_android", &TuningValues::interstitialProbabilityAndroid, 0.0, 1.0},
    {"interstitial_probability_ios", &TuningValues::interstitialProbabilityIos, 0.0, 1.0},
    {"interstitial_min_gap_seconds", &TuningValues::interstitialMinGapSeconds, 0.0, 86400.0},
    {"interstitial_free_runs", &TuningValues::interstitialFreeRuns, 0, kIntTop},
    {"interstitial_after_reward_seconds", &TuningValues::interstitialAfterRewardSeconds, 0.0, 86400.0},
};

std::string Shown(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// One knob from the record, when it is a number of the right kind in its range.
void ApplyKnob(TuningValues& values, const Knob& knob, const nlohmann::json& value, std::string_view source) {
  const std::string where = std::string(source) + ": \"" + knob.key + "\"";
  const bool isInt = std::holds_alternative<int TuningValues::*>(knob.field);
  // A whole number may be written as one in floating point ("300.0", "1e3").
  const bool whole =
      value.is_number_integer() || (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
  if (!value.is_number() || (isInt && !whole)) {
    engine::Log::Error(where + " is " + value.dump() + ", not " + (isInt ? "a whole number" : "a number") +
                       "; the value in force stays");
    return;
  }
  const double v = value.get<double>();
  // A value out of range is refused, not clamped: a gate_pairs_min of 50 leaves the old value, not
  // 40.
  if (!std::isfinite(v) || v < knob.lowest || v > knob.highest) {
    engine::Log::Error(where + " is " + value.dump() + ", outside " + Shown(knob.lowest) + " to " +
                       Shown(knob.highest) + "; the value in force stays");
    return;
  }
  if (isInt)
    values.*std::get<int TuningValues::*>(knob.field) = static_cast<int>(v);
  else
    values.*std::get<float TuningValues::*>(knob.field) = static_cast<float>(v);
}

}  // namespace

bool Tuning::Load(const std::filesystem::path& overrideFile) {
  values_ = TuningValues{};
  // Without the file (its error line is the loader's) the game plays its built-in balance.
  if (const auto text = engine::Resources::LoadText("Data/Tuning", {".json"})) Apply(*text, kAsset);
  // Speaks for the override file alone: it stays true when none is given, even if the asset could
  // not be applied.
  bool loaded = true;
  if (!overrideFile.empty()) {
    std::string why;
    const auto bytes = engine::Resources::ReadFileBytes(overrideFile, why);
    if (bytes) {
      loaded = Apply(*bytes, overrideFile.string());
    } else {
      engine::Log::Error("tuning file " + overrideFile.string() + ": " + why);
      loaded = false;
    }
  }
  local_ = values_;
  return loaded;
}

void Tuning::ApplyRemote(std::string_view json) {
  const TuningValues before = values_;
  // Starting from the local base drops what an earlier remote record set: if the first set
  // bonus_step and the next names only continue_ads, bonus_step returns to its local value. A
  // record that cannot be read leaves the earlier one in force.
  values_ = local_;
  if (!Apply(json, "remote value \"tuning\"")) values_ = before;
}

bool Tuning::Apply(std::string_view json, std::string_view source) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, which is not an
  // object and so fails the next test.
  const nlohmann::json record = nlohmann::json::parse(json, nullptr, false);
  if (!record.is_object()) {
    engine::Log::Error(std::string(source) + ": not a JSON record of tuning values; nothing of it applied");
    return false;
  }
  TuningValues next = values_;
  for (const auto& [key, value] : record.items()) {
    const Knob* knob = nullptr;
    for (const Knob& k : kKnobs)
      if (key == k.key) knob = &k;
    if (!knob) {
      engine::Log::Error(std::string(source) + ": \"" + key + "\" is not a tuning value; it is ignored");
      continue;
    }
    ApplyKnob(next, *knob, value, source);
  }
  // Values that must agree with each other: a pair of them that does not keeps both in force.
  if (next.gatePairsMin > next.gatePairsMax) {
    engine::Log::Error(std::string(source) + ": \"gate_pairs_min\" is above \"gate_pairs_max\"; both stay");
    // values_ still holds the pair from before this record. With 5 and 8 in force, a record
    // holding only a gate_pairs_min of 12 fails, as 12 is above 8, and the pair goes back to 5 and
    // 8.
    next.gatePairsMin = values_.gatePairsMin;
    next.gatePairsMax = values_.gatePairsMax;
  }
  if (next.planLastBandLow >= next.planCeiling) {
    engine::Log::Error(std::string(source) + ": \"plan_last_band_low\" is not below \"plan_ceiling\"; both stay");
    next.planLastBandLow = values_.planLastBandLow;
    next.planCeiling = values_.planCeiling;
  }
  values_ = next;
  // True means the record could be read, even if single entries of it were refused.
  return true;
}
