/*
 * Keeps one process-wide flag, true until SetLooksShown changes it.
 */
#include "engine/core/LooksShown.h"

namespace engine {
namespace {
bool gShown = true;
}

bool LooksShown() { return gShown; }

void SetLooksShown(bool shown) { gShown = shown; }

}  // namespace engine
