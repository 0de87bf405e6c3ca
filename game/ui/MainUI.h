#pragma once

#include "game/canvas/UIBase.h"

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine

/// The home screen between runs: level, coins, the play button and the two
/// upgrades. It keeps nothing of its own: every value is read from the store.
class MainUI : public UIBase {
 public:
  void Init() override;
  void Open() override;
  /// The play button: closing the screen starts the run.
  void Close() override;

  /// Next price: ×1.15 in single precision, truncated, down to a multiple of 10;
  /// a product past the int range gives the int maximum, which stays.
  static int NextPrice(int price);

 private:
  void ButUpdata();
  void OnGoldIncomeBut();
  void AddIncomeCoin();
  void OnInitialBrickBut();
  void AddBrick();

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
};
