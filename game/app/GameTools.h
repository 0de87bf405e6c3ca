#pragma once

#include <limits>
#include <string_view>

/// One stored int setting, read and written straight through to the store
/// on every access (no cache to keep in step). A stored value below `least`
/// (a store edited or written by a faulty build) reads as `least`.
class StoredInt {
 public:
  constexpr StoredInt(std::string_view key, int defaultValue, int least = std::numeric_limits<int>::min())
      : key_(key), default_(defaultValue), least_(least) {}
  operator int() const;
  StoredInt& operator=(int value);
  StoredInt& operator+=(int delta) { return *this = static_cast<int>(*this) + delta; }

 private:
  std::string_view key_;
  int default_;
  int least_;
};

/// One stored float setting, as StoredInt.
class StoredFloat {
 public:
  constexpr StoredFloat(std::string_view key, float defaultValue) : key_(key), default_(defaultValue) {}
  operator float() const;
  StoredFloat& operator=(float value);

 private:
  std::string_view key_;
  float default_;
};

/// The player's progress, kept only in the stored settings under these keys.
class GameTools {
 public:
  static inline StoredInt Coin{"Coin", 0};
  static inline StoredInt Level{"Level", 1};
  static inline StoredInt GoldIncomeLevel{"GoldIncomeLevel", 1};
  /// Prices start at 200 and only rise; a lower stored price reads as 200.
  static inline StoredInt GoldIncomeCoin{"GoldIncomeCoin", 200, 200};
  /// Bonus fraction: a reward is multiplied by (GetCoinMultiple + 1).
  static inline StoredFloat GetCoinMultiple{"GetCoinMultiple", 0.0f};
  /// Also the number of bricks a run starts with.
  static inline StoredInt InitialBrickLevel{"InitialBrickLevel", 1};
  static inline StoredInt InitialBrickCoin{"InitialBrickCoin", 200, 200};

  /// Changes the balance by `c`; refuses (false, nothing stored) a change that
  /// would leave it negative.
  static bool SetCoin(int c);
};
