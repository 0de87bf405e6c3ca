#pragma once

#include "game/core/Single.h"

/// Short haptic feedback for game events behind one on/off switch (on at
/// every launch; not stored).
class VibrateController : public SolvForever::Single<VibrateController> {
 public:
  bool Vibrate = true;

  void Init();
  void SetVibrate(bool IsOpen) { Vibrate = IsOpen; }
  void OnDisable();
  /// A selection-type pulse, when the switch is on.
  void TriggerSelection();
  /// The device's standard vibration, when the switch is on.
  virtual void TriggerDefault();
  virtual ~VibrateController() = default;

 protected:
  VibrateController() = default;
  friend class SolvForever::Single<VibrateController>;
};
