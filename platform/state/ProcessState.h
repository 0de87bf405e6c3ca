#pragma once

#include <optional>
#include <string>

namespace platform {

/// Puts the phone services' process-wide state back to how a fresh process has it: no current
/// ad SDK and no current haptics backend (both Current() getters throw until one is installed),
/// `sdkKey` as the configured ad SDK key (none: the development key; an empty one, from a key
/// file that could not be read, is kept, and the SDK refuses it), and the services' settings
/// file problems not yet reported. Main thread only.
void ResetProcessState(const std::optional<std::string>& sdkKey = std::nullopt);

}  // namespace platform
