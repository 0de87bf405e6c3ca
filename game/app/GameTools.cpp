#include "game/app/GameTools.h"

#include <algorithm>

#include "engine/core/SaturatingInt.h"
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
  // A credit past the int range fills the balance to the most it can hold.
  const int sum = engine::SaturatingAdd(Coin, c);
  // With 50 coins, a change of -80 gives -30 and is refused, while -50 gives 0 and is stored.
  if (sum < 0) return false;
  Coin = sum;
  return true;
}
