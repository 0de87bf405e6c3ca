/*
 * Holds the one process-wide pointer to the installed SDK; whoever passes it to SetCurrent must
 * keep the object alive until it is replaced or uninstalled.
 */
#include "platform/adsdk/MediationSdk.h"

#include <stdexcept>

namespace platform::adsdk {
namespace {
MediationSdk* gCurrent = nullptr;
}

MediationSdk& MediationSdk::Current() {
  if (!gCurrent) throw std::logic_error("ads: no current SDK; the app must call MediationSdk::SetCurrent first");
  return *gCurrent;
}

void MediationSdk::SetCurrent(MediationSdk* sdk) { gCurrent = sdk; }

bool MediationSdk::HasCurrent() { return gCurrent != nullptr; }

}  // namespace platform::adsdk
