#pragma once

#include <glm/glm.hpp>

#include "game/canvas/UIBase.h"
#include "game/level/ItemEnum.h"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
class Slider;
class TextLabel;
}  // namespace engine
class FloatingNumbers;
class ScreenDeparture;

/// What a run shows over the road: the level and a bar filling towards the
/// finish at the top, a pause button, the numbers that rise from the stack as
/// gates are passed, and on a player's first run a hand that says to drag
/// until they do. Opened as a run starts, closed as it ends or is abandoned.
class RunHUD : public UIBase {
 public:
  static constexpr const char* kName = "RunHUD";
  /// The open HUD, or null.
  static RunHUD* Current();

  void Init() override;
  void Open() override;
  void Close() override;
  void Update() override;

  /// A gate was passed: its change rises from the stack in `colour` (the board's).
  void ShowGateChange(ItemEnum kind, int value, glm::vec4 colour);
  /// True once after the pause button was pressed; whoever runs the frames pauses the game.
  bool TakePauseRequest();
  /// The first-run steering hint is up.
  bool HintShown() const;
  /// Where the screen closed as the run started sends its pieces off (null without a HUD template).
  ScreenDeparture* Departure() const { return departure_; }

 private:
  void HideHint();

  engine::TextLabel* LevelText = nullptr;
  engine::Slider* Bar = nullptr;
  float shownProgress_ = -1.0f;
  engine::Button* PauseBut = nullptr;
  engine::SceneObject* Hint = nullptr;
  engine::RectTransform* Hand = nullptr;
  FloatingNumbers* floats_ = nullptr;
  ScreenDeparture* departure_ = nullptr;
  float hintTime_ = 0.0f;
  glm::vec2 pressedAt_{0.0f};
  bool pauseRequested_ = false;
};
