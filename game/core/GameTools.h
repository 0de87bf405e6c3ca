#pragma once

#include <limits>
#include <string_view>

/// One stored int setting, read and written straight through to the store
/// on every access (no cache to keep in step). A stored value the game never
/// writes (below `lowest`, a float, out of the int range) reads as the nearest
/// value it does write, with one error line naming the key.
class StoredInt {
 public:
  constexpr StoredInt(std::string_view key, int defaultValue, int lowest)
      : key_(key), default_(defaultValue), lowest_(lowest) {}
  /// A setting whose default, and lowest value, is a tuning value read when it is used.
  constexpr StoredInt(std::string_view key, int (*tunedDefault)()) : key_(key), tuned_(tunedDefault) {}
  operator int() const;
  StoredInt& operator=(int value);
  StoredInt& operator+=(int delta) { return *this = static_cast<int>(*this) + delta; }

 private:
  int Default() const { return tuned_ ? tuned_() : default_; }
  int Lowest() const { return tuned_ ? tuned_() : lowest_; }

  std::string_view key_;
  int default_ = 0;
  int lowest_ = 0;
  int (*tuned_)() = nullptr;
};

/// One stored float setting, as StoredInt, within [lowest, highest].
class StoredFloat {
 public:
  constexpr StoredFloat(std::string_view key, float defaultValue, float lowest, float highest)
      : key_(key), default_(defaultValue), lowest_(lowest), highest_(highest) {}
  operator float() const;
  StoredFloat& operator=(float value);

 private:
  std::string_view key_;
  float default_;
  float lowest_;
  float highest_;
};

/// The player's progress, kept only in the stored settings under these keys.
class GameTools {
 public:
  /// The upgrades' first price (a tuning value).
  static int FirstPrice();
  // The lowest value of each is its default: balances never go negative,
  // levels start at 1 and prices only rise from the first price (200 untuned).
  static inline StoredInt Coin{"Coin", 0, 0};
  static inline StoredInt Level{"Level", 1, 1};
  static inline StoredInt GoldIncomeLevel{"GoldIncomeLevel", 1, 1};
  static inline StoredInt GoldIncomeCoin{"GoldIncomeCoin", &FirstPrice};
  /// Bonus fraction: a reward is multiplied by (GetCoinMultiple + 1). The
  /// ceiling keeps the largest reward (three times tile 10) times the bonus
  /// inside an int; it is 20 million gold-income levels away.
  static inline StoredFloat GetCoinMultiple{"GetCoinMultiple", 0.0f, 0.0f, 1.0e6f};
  /// Also the number of bricks a run starts with.
  static inline StoredInt InitialBrickLevel{"InitialBrickLevel", 1, 1};
  static inline StoredInt InitialBrickCoin{"InitialBrickCoin", &FirstPrice};
  /// Runs started, ever: the ad pacing spares a new player's first runs.
  static inline StoredInt RunCount{"RunCount", 0, 0};
  /// The bricks a run starts with at the stored starting-stack level.
  static int StartingBricks();

  /// Changes the balance by `c`; refuses (false, nothing stored) a change that
  /// would leave it negative.
  static bool SetCoin(int c);
};
