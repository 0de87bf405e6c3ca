/*
 * Reads the player's progress straight from the settings store and mends odd values on the way
 * out. A conversion to int or float fetches the stored value, picks the nearest one the setting
 * allows or else its default, and logs the change once per key. The store itself keeps the odd
 * value until the next assignment. Assignments write the value as given; the bounds are applied on
 * reading.
 */
#include "game/core/GameTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SaturatingInt.h"
#include "engine/settings/Settings.h"
#include "game/core/Tuning.h"

namespace {

using engine::Settings;

// Once per key and store: a hand-edited value is read on every frame that shows it.
void ReportOnce(std::string_view key, const std::string& stored, const std::string& used) {
  if (!Settings::Current().FirstNotice(key)) return;
  engine::Log::Error("progress: \"" + std::string(key) + "\" holds " + stored +
                     ", which the game never stores; reading it as " + used);
}

// The nearest value in [lowest, highest]; nullopt for NaN, which is near nothing.
std::optional<double> Nearest(double value, double lowest, double highest) {
  if (std::isnan(value)) return std::nullopt;
  return std::clamp(value, lowest, highest);
}

}  // namespace

StoredInt::operator int() const {
  const Settings::Value stored = Settings::Current().Get(key_);
  constexpr double kHighest = std::numeric_limits<int>::max();
  switch (stored.kind) {
    case Settings::Value::None:
      return Default();
    case Settings::Value::Int:
      if (stored.intValue >= Lowest() && stored.intValue <= std::numeric_limits<int>::max())
        return static_cast<int>(stored.intValue);
      {
        // Only values out of range get here: with a lowest of 0, -5 reads as 0 and 3000000000 as
        // 2147483647.
        const int used = stored.intValue < Lowest() ? Lowest() : std::numeric_limits<int>::max();
        ReportOnce(key_, std::to_string(stored.intValue), std::to_string(used));
        return used;
      }
    case Settings::Value::Float:
      // Rounding comes before the clamp, so 12.6 reads as 13, and the clamp keeps the cast to int
      // in range. NaN yields no value and ends at the default below.
      if (auto near = Nearest(std::round(stored.floatValue), Lowest(), kHighest)) {
        const int used = static_cast<int>(*near);
        ReportOnce(key_, "the float " + std::to_string(stored.floatValue), std::to_string(used));
        return used;
      }
      break;
    case Settings::Value::Other:
      break;
  }
  ReportOnce(key_, "something that is not a number", std::to_string(Default()));
  return Default();
}

StoredInt& StoredInt::operator=(int value) {
  engine::Settings::Current().SetInt(key_, value);
  return *this;
}

StoredFloat::operator float() const {
  const Settings::Value stored = Settings::Current().Get(key_);
  std::optional<double> near;
  switch (stored.kind) {
    case Settings::Value::None:
      return default_;
    case Settings::Value::Float:
      near = Nearest(stored.floatValue, lowest_, highest_);
      if (near && *near == stored.floatValue) return static_cast<float>(stored.floatValue);
      if (near) ReportOnce(key_, std::to_string(stored.floatValue), std::to_string(static_cast<float>(*near)));
      break;
    case Settings::Value::Int:
      // An int turned into a double is never NaN, so near holds a value here. Even an int in range
      // is reported, since this setting is written as a float.
      near = Nearest(static_cast<double>(stored.intValue), lowest_, highest_);
      ReportOnce(key_, "the int " + std::to_string(stored.intValue), std::to_string(static_cast<float>(*near)));
      break;
    case Settings::Value::Other:
      break;
  }
  if (near) return static_cast<float>(*near);
  ReportOnce(key_, "something that is not a number", std::to_string(default_));
  return default_;
}

StoredFloat& StoredFloat::operator=(float value) {
  engine::Settings::Current().SetFloat(key_, value);
  return *this;
}

bool GameTools::SetCoin(int c) {
  // A credit past the int range fills the balance to the most it can hold.
  const int sum = engine::SaturatingAdd(Coin, c);
  // A balance of 50 and a change of -80 give -30, which is refused; a change down to exactly 0 is
  // accepted.
  if (sum < 0) return false;
  Coin = sum;
  return true;
}

int GameTools::FirstPrice() { return Tuning::Get().upgradeFirstPrice; }

int GameTools::StartingBricks() {
  // The product is taken in 64 bits, because a level near the int limit times the bricks per level
  // would overflow an int before the clamp.
  return engine::ClampToInt(std::int64_t{static_cast<int>(InitialBrickLevel)} * Tuning::Get().startingBricksPerLevel);
}
