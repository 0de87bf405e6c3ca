#pragma once

#include "game/core/Single.h"
#include "platform/common/Task.h"

/// Installs the built-in "advertisement" value, fetches the remote one once per launch and applies
/// whichever is in force to the game manager's AdvertisementData, between frames.
class RemoteConfigManager : public SolvForever::Single<RemoteConfigManager> {
 public:
  /// Called once the analytics service is available; may run on a worker thread.
  void InitRemote();
  /// Completes after FetchComplete has run on the main thread.
  platform::Task<> FetchDataAsync();
  /// Main thread: activates a successful fetch.
  void FetchComplete(const platform::Task<>& fetchTask);
  /// Main thread: parses the value in force into the table the ads gate reads.
  void GetDate();

 protected:
  RemoteConfigManager() = default;
  friend class SolvForever::Single<RemoteConfigManager>;
};
