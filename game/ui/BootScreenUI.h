#pragma once

#include "game/canvas/UIBase.h"

namespace engine {
class Slider;
}

/// The first screen of every launch: a slider fills in three seconds, then a
/// mask fade hands over to the main screen.
class BootScreenUI : public UIBase {
 public:
  engine::Slider* _slider = nullptr;

  void Init() override;
  void Open() override;
  void Close() override;
  /// The opening interstitial, from the second launch on.
  void PlayOpenAds();
  /// Puts the screen away at once, with no hand-over: the fill stops and the screen hides.
  void Dismiss();
};
