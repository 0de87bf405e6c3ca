#pragma once

#include "game/canvas/UIBase.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

/// Closes every run: the reward for the tile reached (50 coins a point, raised
/// by the gold-income bonus), collected as it is with "But" or three times over
/// with "AdsBut" after a rewarded ad. Either way the main screen opens.
class EndUI : public UIBase {
 public:
  void Init() override;
  /// Reads the tile reached, so it runs while the run's end still has it.
  void Open() override;
  void Close() override;

 private:
  void OnBut();
  void OnAdsBut();
  /// The rewarded ad paid: three times the reward.
  void AdsGetCoin();
  /// The result card: the level, and the tile reached or the miss.
  void ShowResult(int tileValue);

  engine::Button* But = nullptr;
  engine::Button* AdsBut = nullptr;
  int Coin = 0;
  engine::TextLabel* ButText = nullptr;
  engine::TextLabel* AdsButText = nullptr;
  // The result card's pieces only tell the player more; a template without them still pays.
  engine::TextLabel* LevelText = nullptr;
  engine::TextLabel* TileText = nullptr;
  engine::SceneObject* Reached = nullptr;
  engine::SceneObject* Missed = nullptr;
};
