/*
 * Brings the remote values into the game: the tuning record and the table of interstitial
 * probabilities. InitRemote starts two independent chains, one installing the defaults and one
 * fetching, and both end in GetDate on the main thread. GetDate may therefore run twice in a
 * launch, each time applying the values then in force.
 */
#include "game/services/RemoteConfigManager.h"

#include <chrono>
#include <map>
#include <string>

#include "engine/assets/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/core/Tuning.h"
#include "game/services/AdTables.h"
#include "game/services/DefaultRemoteConfig.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace {
// The defaults and GetDate must use the same key, or the built-in table would not be found.
constexpr const char* kKey = "advertisement";
// The remote tuning record: by default none, so the local values stay.
constexpr const char* kNoTuning = "{}";
}  // namespace

void RemoteConfigManager::InitRemote() {
  engine::Log::Info("执行前");
  std::map<std::string, std::string> defaults{{kKey, DefaultAdvertisementConfig()},
                                              {std::string(Tuning::kRemoteKey), kNoTuning}};
  // InitRemote may be on a worker thread, while GetDate changes tables that the game reads, so the
  // continuation is moved to the main thread.
  platform::RemoteConfig::Default().SetDefaults(std::move(defaults)).ContinueOnMainThread([](const platform::Task<>&) {
    RemoteConfigManager::Instance()->GetDate();
  });
  FetchDataAsync();
}

platform::Task<> RemoteConfigManager::FetchDataAsync() {
  engine::Log::Info("获取远程配置数据");
  return platform::RemoteConfig::Default()
      .Fetch(std::chrono::seconds(0))
      .ContinueOnMainThread(
          [](const platform::Task<>& fetch) { RemoteConfigManager::Instance()->FetchComplete(fetch); });
}

void RemoteConfigManager::FetchComplete(const platform::Task<>&) {
  engine::Log::Info("获取到数据");
  platform::RemoteConfig& config = platform::RemoteConfig::Default();
  // After a failed fetch nothing is activated, and the values applied from the defaults stay.
  if (config.GetLastFetchStatus() != platform::LastFetchStatus::Success) return;
  config.Activate().ContinueOnMainThread(
      [](const platform::Task<bool>&) { RemoteConfigManager::Instance()->GetDate(); });
}

void RemoteConfigManager::GetDate() {
  // The tuning is applied first and on its own, so a bad "advertisement" value below does not hold
  // it back.
  Tuning::Instance()->ApplyRemote(platform::RemoteConfig::Default().GetString(std::string(Tuning::kRemoteKey)));
  const std::string value = platform::RemoteConfig::Default().GetString(kKey);
  // The remote value is a bare array of rows, but the reader wants an object: [] becomes
  // {"remoteConfigDatas":[]}.
  const std::string table = "{\"remoteConfigDatas\":" + value + "}";
  engine::Log::Info("收到数据 advertisement: " + table);
  ::AdvertisementData* data = AdTables::Instance()->AdvertisementData.get();
  try {
    // Parsed into a local first: if this throws, the table in force has not been touched.
    RemoteConfigJson parsed = ReadRemoteConfigJson(table);
    if (!data) {
      engine::Log::Error("remoteconfig: there is no AdvertisementData asset to apply \"advertisement\" to");
      return;
    }
    // Replaces all rows rather than merging them, so a category missing from the new value loses
    // its row.
    data->CurrendRemoteComfigJson = std::move(parsed);
  } catch (const engine::RecordError& e) {
    engine::Log::Error(std::string("remoteconfig: \"advertisement\" is not a table of rows (") + e.what() +
                       "); the table in force stays");
  }
}
