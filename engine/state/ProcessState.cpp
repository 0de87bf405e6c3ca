/*
 * Returns the engine's process-wide state to its start-up values through each owner's own setter
 * or reset, keeping nothing here; only the audio step looks at the current state before acting.
 */
#include "engine/state/ProcessState.h"

#include "engine/assets/Resources.h"
#include "engine/assets/StringTable.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/LooksShown.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"

namespace engine {

void ResetProcessState(const ProcessStateOptions& options) {
  Resources::SetRoot(options.assetsRoot.empty() ? Resources::DefaultRoot() : options.assetsRoot);
  AudioClip::ClearCache();
  // Without a seed, Unseed must still run, or a seed from an earlier call would stay in force.
  if (options.seed)
    Random::Seed(*options.seed);
  else
    Random::Unseed();
  // Unknown codes are not rejected: "fr" selects "English", just as "en" does.
  OverrideSystemLanguage(options.language.empty() ? "" : options.language == "zh" ? "ChineseSimplified" : "English");
  StringTable::SetLanguage(StringTable::kFallbackLanguage);
  Time::Reset();
  Pointer::Reset();
  Screen::SetSize(options.screenWidth, options.screenHeight);
  MainThreadDispatcher::DiscardPending();
  // Only the pointer is dropped, as the store is not owned; Settings::Current() then throws until
  // SetCurrent gets a new one.
  Settings::SetCurrent(nullptr);
  SetDevelopmentBuild(options.developmentBuild);
  SetLooksShown(options.looksShown);
  Button::SetEveryClick(nullptr);
  if (options.silentAudio && !AudioDevice::IsSilent())
    AudioDevice::Open(AudioOutput::Silent);
  else if (!options.silentAudio && AudioDevice::IsSilent())
    AudioDevice::Close();  // the next sound opens the device
}

}  // namespace engine
