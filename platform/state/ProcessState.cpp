/*
 * Clears both current-backend pointers, sets the ad SDK key and forgets reported settings
 * problems; value_or swaps in the development key only when none is given.
 */
#include "platform/state/ProcessState.h"

#include "platform/adsdk/MediationSdk.h"
#include "platform/adsdk/SdkKey.h"
#include "platform/common/ServiceSettings.h"
#include "platform/haptics/Haptics.h"

namespace platform {

void ResetProcessState(const std::optional<std::string>& sdkKey) {
  adsdk::MediationSdk::SetCurrent(nullptr);
  Haptics::SetCurrent(nullptr);
  adsdk::SetConfiguredSdkKey(sdkKey.value_or(std::string(adsdk::DevelopmentSdkKey())));
  ServiceSettings::ForgetReportedProblems();
}

}  // namespace platform
