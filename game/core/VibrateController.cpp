/*
 * Passes haptic requests to the platform's current haptics object; the Vibrate switch gates both
 * pulses, while Init and OnDisable prepare and release regardless of it.
 */
#include "game/core/VibrateController.h"

#include "platform/haptics/Haptics.h"

void VibrateController::Init() { platform::Haptics::Current().Prepare(); }
void VibrateController::OnDisable() { platform::Haptics::Current().Release(); }

void VibrateController::TriggerSelection() {
  if (Vibrate) platform::Haptics::Current().Play(platform::Haptics::Kind::Selection);
}

void VibrateController::TriggerDefault() {
  if (Vibrate) platform::Haptics::Current().Play(platform::Haptics::Kind::Vibration);
}
