#include "platform/adsdk/MediationSdk.h"

#include "platform/adsdk/LocalAdNetwork.h"

namespace platform::adsdk {
namespace {
MediationSdk* gCurrent = nullptr;
}

MediationSdk& MediationSdk::Current() {
  if (gCurrent) return *gCurrent;
  // Nothing installed one (a tool, a bare test): the local network as a player finds it.
  static LocalAdNetwork fallback(LocalNetworkSettings{}, 0);
  return fallback;
}

void MediationSdk::SetCurrent(MediationSdk* sdk) { gCurrent = sdk; }

bool MediationSdk::HasCurrent() { return gCurrent != nullptr; }

}  // namespace platform::adsdk
