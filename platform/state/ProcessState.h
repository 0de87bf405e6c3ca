#pragma once

#include <string>

namespace platform {

/// Puts the phone services' process-wide state back to how a fresh process has it: no current
/// ad SDK and no current haptics backend (both Current() getters throw until one is installed),
/// `sdkKey` as the configured ad SDK key (empty: the development key), and the services'
/// settings file problems not yet reported. Main thread only.
void ResetProcessState(const std::string& sdkKey = {});

}  // namespace platform
