/*
 * Works out a gate's effect on a brick count in 64 bits, for the run's plan and the live car
 * alike.
 */
#include "game/level/ItemEnum.h"

#include <cstdint>

#include "engine/core/SaturatingInt.h"

int GateResult(ItemEnum itemEnum, int n, int valve) {
  const std::int64_t count = n;
  switch (itemEnum) {
    case ItemEnum::Add:
      return engine::ClampToInt(count + valve);
    case ItemEnum::Subtraction:
      return engine::ClampToInt(count - valve);
    case ItemEnum::Multiplication:
      return engine::ClampToInt(count * valve);
    case ItemEnum::Division:
      // Integer division drops the remainder: 7 / 2 leaves 3.
      return valve != 0 ? engine::ClampToInt(count / valve) : n;
  }
  return n;
}

int GateChange(ItemEnum itemEnum, int n, int valve) {
  return engine::ClampToInt(std::int64_t{GateResult(itemEnum, n, valve)} - n);
}
