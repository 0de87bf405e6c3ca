#pragma once

#include <array>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/ui/LooksRandom.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
}  // namespace engine

/// Coins flying from where a reward was collected into the balance: a spray
/// of coin sprites that arc in one after another over the screen (the
/// component's object is the screen's last child, stretched over it).
class CoinFlight : public engine::Component {
 public:
  static constexpr int kCoins = 12;
  static constexpr float kFlightSeconds = 0.6f;
  static constexpr float kStagger = 0.045f;
  /// Makes the coins under this object, each showing `coin`.
  void Init(const engine::Sprite& coin);
  /// Flies `count` coins (up to the pool) from `from` to `to` (canvas points
  /// of the screen, from its centre). `onFirstLanding` runs when the first
  /// arrives, `onLastLanding` when the last does.
  void Fly(glm::vec2 from, glm::vec2 to, int count, std::function<void()> onFirstLanding,
           std::function<void()> onLastLanding);
  bool Flying() const { return flying_ > 0; }
  void Update() override;

 private:
  struct Coin {
    engine::Image* image = nullptr;
    engine::RectTransform* rect = nullptr;
    glm::vec2 from{0.0f}, bend{0.0f};
    float wait = 0.0f, time = 0.0f;
    bool flying = false;
  };
  std::array<Coin, kCoins> coins_{};
  glm::vec2 to_{0.0f};
  LooksRandom random_{0x51ab1e};
  int flying_ = 0;
  bool landed_ = false;
  std::function<void()> onFirstLanding_, onLastLanding_;
};
