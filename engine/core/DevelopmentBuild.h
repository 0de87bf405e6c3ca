#pragma once

namespace engine {

/// True in a development build (the binary's --dev): development-only tools
/// such as the ad SDK's mediation debugger show. False otherwise.
bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool development);

}  // namespace engine
