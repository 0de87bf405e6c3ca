#pragma once

#include "game/canvas/UIBase.h"

namespace engine {
class Button;
}

/// Offered when the car runs out of bricks on the track: continue after a
/// rewarded ad, or (shown after a second) give the run up.
class ContinueUI : public UIBase {
 public:
  void Init() override;
  void Open() override;
  void Close() override;

 private:
  void OnContinueBut();
  void OnNoBut();
  void NoButTrue();

  engine::Button* NoBut = nullptr;
  engine::Button* ContinueBut = nullptr;
  /// Rewarded ads watched towards this continue (a continue may be tuned to cost more than one).
  int adsWatched_ = 0;
};
