#pragma once

#include <glm/glm.hpp>

#include "game/canvas/UIBase.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine
class NumberCounter;
class ScreenConfetti;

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
  /// The panel's entrance: the pieces pop in one after another and the reward counts up.
  void PopInPieces();
  /// The reward counting up from 0 on both buttons.
  void CountUpReward();
  /// Confetti over the panel for a tile reached; gold and more of it for the last tile.
  void Celebrate(bool jackpot);
  /// The last tile's own look: the badge in gold, larger and breathing, "JACKPOT!" over it.
  void ShowJackpot(bool jackpot);
  /// The collected coins fly from `button` into the main screen's balance.
  void FlyCoinsHome(const engine::SceneObject& button, int balanceBefore);
  /// The panel's exit: its pieces fly up and shrink away over the main screen.
  void SeeOff();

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
  // Looks of the moment; none of them is needed to pay.
  engine::Image* ResultImage = nullptr;
  engine::Image* RibbonImage = nullptr;
  engine::Image* TileBadge = nullptr;
  engine::SceneObject* Jackpot = nullptr;
  engine::TextLabel* ButCaption = nullptr;
  glm::vec4 levelOutline_{0.0f};
  NumberCounter* butCounter_ = nullptr;
  NumberCounter* adsButCounter_ = nullptr;
  ScreenConfetti* confetti_ = nullptr;
};
