#include "game/app/GameTools.h"

#include <algorithm>
#include <limits>

#include "engine/settings/Settings.h"

StoredInt::operator int() const { return std::max(engine::Settings::Current().GetInt(key_, default_), least_); }

StoredInt& StoredInt::operator=(int value) {
  engine::Settings::Current().SetInt(key_, value);
  return *this;
}

StoredFloat::operator float() const { return engine::Settings::Current().GetFloat(key_, default_); }

StoredFloat& StoredFloat::operator=(float value) {
  engine::Settings::Current().SetFloat(key_, value);
  return *this;
}

bool GameTools::SetCoin(int c) {
  // The sum is taken in 64 bits: a 32-bit overflow is undefined in C++ and
  // would wrap a huge credit into a "negative" balance. A sum past the int
  // range is treated as the most the balance can hold.
  const long long sum = static_cast<long long>(static_cast<int>(Coin)) + c;
  if (sum < 0) return false;
  Coin = sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
  return true;
}
