/*
 * Opens and closes the analytics and remote-configuration services as a pair, both on the same
 * data folder, which stays empty unless the current settings are persistent.
 */
#include "game/services/PlatformServices.h"

#include "engine/settings/Settings.h"
#include "game/services/FireBaseAnalyticsProvider.h"
#include "platform/analytics/Analytics.h"
#include "platform/remoteconfig/RemoteConfig.h"

void StartPlatformServices() {
  std::filesystem::path dataFolder;
  if (engine::Settings::HasCurrent() && engine::Settings::Current().IsPersistent())
    dataFolder = engine::Settings::Current().File().parent_path();
  platform::Analytics::OpenDefault(dataFolder);
  platform::RemoteConfig::OpenDefault(dataFolder);
}

void StopPlatformServices() {
  // Analytics first: its check's worker may be starting remote configuration.
  platform::Analytics::CloseDefault();
  platform::RemoteConfig::CloseDefault();
  // Comes last because the check's worker may set IsDone until the analytics service is closed; an
  // earlier reset could be overwritten.
  FireBaseAnalyticsProvider::Forget();
}
