#pragma once

#include "game/canvas/UIBase.h"

#include <glm/glm.hpp>

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine
class CoinFlight;
class NumberCounter;
class ScreenDeparture;

/// The home screen between runs: level, coins, the play button and the two
/// upgrades. It keeps nothing of its own: every value is read from the store.
class MainUI : public UIBase {
 public:
  void Init() override;
  void Open() override;
  /// The play button: closing the screen starts the run.
  void Close() override;
  /// Keeps the count over the car under the play button at every screen shape and stack.
  void Update() override;

  /// Next price: ×1.15 in single precision, truncated, down to a multiple of 10;
  /// a product past the int range gives the int maximum, which stays.
  static int NextPrice(int price);

  /// A payout just collected: coins fly from `from` (a canvas point) into the
  /// balance, which counts up from `balanceBefore` to what the store holds as
  /// they land.
  void FlyCoinsIn(glm::vec2 from, int balanceBefore);
  /// Sees off the pieces of the screen that handed over to this one.
  ScreenDeparture* Departure() const { return departure_; }

 private:
  void ButUpdata();
  void OnGoldIncomeBut();
  void AddIncomeCoin();
  void OnInitialBrickBut();
  void AddBrick();
  /// The first flown coin reached the balance: it counts up to the stored value.
  void OnCoinsArrive(int balanceBefore);
  /// The screen's pieces pop in one after another.
  void PopInPieces();

  engine::Button* PlayBut = nullptr;
  engine::Button* GoldIncomeBut = nullptr;
  engine::TextLabel* GoldIncomeCoinText = nullptr;
  engine::TextLabel* GoldIncomeLevelText = nullptr;
  engine::Button* InitialBrickBut = nullptr;
  engine::TextLabel* InitialBrickCoinText = nullptr;
  engine::TextLabel* InitialBrickLevelText = nullptr;
  engine::TextLabel* CoinText = nullptr;
  engine::TextLabel* TextLevel = nullptr;
  // "SaveNote": shown while progress cannot be saved (a read-only or full data folder).
  engine::SceneObject* SaveNote = nullptr;
  NumberCounter* coinCounter_ = nullptr;
  CoinFlight* coinFlight_ = nullptr;
  ScreenDeparture* departure_ = nullptr;
};
