/*
 * Moves remote values through three maps: a fetch fills fetched_, activation moves that into
 * activated_, and reads look there before defaults_. Fetches and activations are jobs of one
 * worker, so an Activate called after a Fetch sees what that fetch brought, without waiting for
 * its task. The mutex guards the maps and the status, and is not held during network or file work.
 */
#include "platform/remoteconfig/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "platform/common/DefaultInstance.h"
#include "platform/common/ServiceSettings.h"

namespace platform {
namespace {

constexpr std::string_view kTag = "remoteconfig: ";

}  // namespace

// All or nothing: {"a": "1", "b": 2} gives nullopt, not just "a". Parsing runs without exceptions,
// and invalid JSON yields a discarded value, which is not an object either. An empty object is
// valid and gives an empty map.
std::optional<RemoteConfig::Values> RemoteConfig::TextValues(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  Values values;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return std::nullopt;
    values.emplace(key, value.get<std::string>());
  }
  return values;
}

RemoteConfig& RemoteConfig::Default() { return DefaultInstance<RemoteConfig>::Get(); }
void RemoteConfig::OpenDefault(const std::filesystem::path& dataFolder) {
  DefaultInstance<RemoteConfig>::Open(dataFolder);
}
void RemoteConfig::CloseDefault() { DefaultInstance<RemoteConfig>::Close(); }

// Loading takes no lock, as no other thread can know the object yet.
RemoteConfig::RemoteConfig(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) { LoadActivated(); }

RemoteConfig::~RemoteConfig() { Shutdown(); }

// The request is stopped before the worker, whose join would otherwise wait for the network
// timeout. The lock is released first because a running job may need it to finish. A second call,
// such as the destructor's after an explicit one, does no harm.
void RemoteConfig::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    alive_.reset();
  }
  http_.Stop();
  worker_.Stop();
}

void RemoteConfig::LoadActivated() {
  if (dataFolder_.empty()) return;
  std::string why;
  const auto text = engine::ReadRegularFile(ActivatedFile(), kLargestActivatedFile, why);
  // Normal before the first activation, so it is not logged.
  if (!text && why == "not found") return;
  auto values = text ? TextValues(*text) : std::nullopt;
  if (!values) {
    engine::Log::Error(std::string(kTag) + ActivatedFile().string() + ": " +
                       (text ? "not a JSON object of text values" : why) +
                       "; the defaults are in force until the next activation");
    return;
  }
  activated_ = std::move(*values);
}

Task<> RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) {
  std::lock_guard lock(mutex_);
  defaults_ = Values(defaults.begin(), defaults.end());
  return CompletedTask<>({}, alive_);
}

// Only successes set lastSuccess_. With an expiration of 3600 s, a success 600 s ago answers at
// once, while a failed fetch does not delay the next attempt.
Task<> RemoteConfig::Fetch(std::chrono::seconds cacheExpiration) {
  TaskSource<> done;
  {
    std::lock_guard lock(mutex_);
    done = TaskSource<>(alive_);
    const auto now = std::chrono::steady_clock::now();
    if (cacheExpiration.count() > 0 && lastSuccess_ && now - *lastSuccess_ < cacheExpiration) {
      status_ = LastFetchStatus::Success;
      done.SetResult();
      return done.GetTask();
    }
    status_ = LastFetchStatus::Pending;
  }
  // Posted after the lock is released: a stopped worker runs the job right here, and FetchNow
  // locks the same mutex. The task completes after a failure too; the status tells which it was.
  worker_.Post([this, done] {
    FetchNow();
    done.SetResult();
  });
  return done.GetTask();
}

// Each way out replaces Pending with Success or Failure. Settings are read anew per fetch, so an
// edited address counts from the next one.
void RemoteConfig::FetchNow() {
  const ServiceSettings settings = ServiceSettings::Read(dataFolder_);
  // Takes the mutex itself, so it must be called without it.
  auto fail = [&](const std::string& why) {
    engine::Log::Warning(std::string(kTag) + why + "; the values in force stay");
    std::lock_guard lock(mutex_);
    status_ = LastFetchStatus::Failure;
  };
  if (settings.remoteConfigUrl.empty()) {
    std::lock_guard lock(mutex_);
    status_ = LastFetchStatus::Failure;
    engine::Log::Info(std::string(kTag) + "no \"remote_config_url\" in " + std::string(ServiceSettings::kFileName) +
                      " of the data folder; working offline");
    return;
  }
  const auto url = HttpUrl::Parse(settings.remoteConfigUrl);
  if (!url) return fail(std::string("\"remote_config_url\" is not ") + HttpUrl::kAccepted);
  const HttpResponse response = http_.Get(*url, HttpLimits{settings.timeout, kMaxResponseBytes});
  if (response.stopped) {
    std::lock_guard lock(mutex_);
    status_ = LastFetchStatus::Failure;
    return;
  }
  if (!response.error.empty()) return fail("fetch from " + url->ForLog() + " failed: " + response.error);
  if (response.status != 200)
    return fail("fetch from " + url->ForLog() + " failed: HTTP status " + std::to_string(response.status));
  auto values = TextValues(response.body);
  if (!values) return fail("fetch from " + url->ForLog() + ": the body is not a JSON object of key → text");
  // One locked section, so a reader who sees Success can rely on the values being there. Values
  // fetched earlier but not activated are replaced, not merged.
  std::lock_guard lock(mutex_);
  fetched_ = std::move(*values);
  lastSuccess_ = std::chrono::steady_clock::now();
  status_ = LastFetchStatus::Success;
}

LastFetchStatus RemoteConfig::GetLastFetchStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

Task<bool> RemoteConfig::Activate() {
  TaskSource<bool> done;
  {
    std::lock_guard lock(mutex_);
    done = TaskSource<bool>(alive_);
  }
  // On the worker: keeping the values means a file write, which must not hold up a frame.
  worker_.Post([this, done] {
    Values toKeep;
    {
      std::lock_guard lock(mutex_);
      if (!fetched_) {
        done.SetResult(false);
        return;
      }
      activated_ = std::move(*fetched_);
      // A moved-from optional still holds a value; without the reset, a second Activate would put
      // an emptied map in force and report true.
      fetched_.reset();
      // A copy, so that the file is written without blocking readers.
      toKeep = activated_;
    }
    if (!dataFolder_.empty()) {
      std::string error;
      // A failed write still completes with true, since the values are already in force.
      if (!WriteFileAtomically(ActivatedFile(), nlohmann::json(toKeep).dump(2), error))
        engine::Log::Error(std::string(kTag) + error + "; the activated values are in force for this launch only");
    }
    done.SetResult(true);
  });
  return done.GetTask();
}

// Returns a copy, as an activation may replace the map once the lock is gone. A key present in
// activated_ hides its default whatever its text.
std::string RemoteConfig::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = activated_.find(key); it != activated_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

}  // namespace platform
