#include "game/level/ItemEnum.h"

#include <algorithm>
#include <limits>

int GateChange(ItemEnum itemEnum, int n, int valve) {
  const long long count = n;
  long long result = count;
  switch (itemEnum) {
    case ItemEnum::Add:
      result = count + valve;
      break;
    case ItemEnum::Subtraction:
      result = count - valve;
      break;
    case ItemEnum::Multiplication:
      result = count * valve;
      break;
    case ItemEnum::Division:
      if (valve != 0) result = count / valve;
      break;
  }
  constexpr long long kMin = std::numeric_limits<int>::min();
  constexpr long long kMax = std::numeric_limits<int>::max();
  result = std::clamp(result, kMin, kMax);
  // The change itself must also fit an int (e.g. from −2e9 to +2e9).
  return static_cast<int>(std::clamp(result - count, kMin, kMax));
}
