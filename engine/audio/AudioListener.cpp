/*
 * Counts the enabled listeners in one process-wide number and turns the sound off only when the
 * last one goes, so disabling one of two leaves the game audible.
 */
#include "engine/audio/AudioListener.h"

#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
int gActive = 0;
}

void AudioListener::OnEnable() {
  if (++gActive > 1)
    Log::Warning("audio: " + std::to_string(gActive) + " AudioListeners are active (the last on \"" + Object().Name() +
                 "\"); keep one");
  AudioDevice::SetHeard(true);
}

void AudioListener::OnDisable() {
  if (--gActive == 0) AudioDevice::SetHeard(false);
}

int AudioListener::ActiveCount() { return gActive; }

}  // namespace engine
