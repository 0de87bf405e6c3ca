/*
 * Holds one process-wide flag, which stays false until SetDevelopmentBuild changes it.
 */
#include "engine/core/DevelopmentBuild.h"

namespace engine {
namespace {
bool gDevelopment = false;
}

bool IsDevelopmentBuild() { return gDevelopment; }

void SetDevelopmentBuild(bool development) { gDevelopment = development; }

}  // namespace engine
