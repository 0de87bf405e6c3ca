// The online services as a build without an HTTP client has them (the web build, which has no threads
// either): pointed at live servers, they stay offline, every task is complete when the call that made
// it returns, and no thread is started.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "platform/analytics/Analytics.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

using engine::LogLevel;
using platform::DependencyStatus;

namespace {

size_t ThreadsOfThisProcess() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

}  // namespace

TEST(OfflineBuild, EveryRequestFailsAtOnceOnTheCallerAndTheServicesWorkOffline) {
  testing_support::LocalHttpServer server;
  std::atomic<int> requests{0};
  server.http.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content(R"({"advertisement": "[]"})", "application/json");
  });
  server.http.Post("/events", [&](const httplib::Request&, httplib::Response&) { ++requests; });
  server.Start();
  testing_support::TempDir dir;
  dir.Write(
      "services.json",
      nlohmann::json{{"remote_config_url", server.Url("/config")}, {"analytics_url", server.Url("/events")}}.dump());
  engine::LogCapture log;
  const size_t threads = ThreadsOfThisProcess();
  {
    platform::RemoteConfig config(dir.Path());
    platform::Analytics analytics(dir.Path());

    // The check's completion step waits for a second check: both run on the caller, one after the other.
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    std::optional<DependencyStatus> second;
    analytics.CheckAndFixDependenciesAsync().ContinueWith([&](const platform::Task<DependencyStatus>&) {
      ranOn = std::this_thread::get_id();
      second = analytics.CheckDependenciesAsync().Wait();
    });
    EXPECT_EQ(ranOn, caller);
    EXPECT_EQ(second, DependencyStatus::Available);
    analytics.LogEvent("RankCount", {{"PlayerRank", "7"}});
    EXPECT_EQ(analytics.QueuedCount(), 2u);  // the session's start and the rank, kept for later
    EXPECT_EQ(log.Count(LogLevel::Info,
                        "analytics: this build has no HTTP client; events stay in " + analytics.QueueFile().string()),
              1);

    config.SetDefaults({{"advertisement", "built-in"}});
    const platform::Task<> fetch = config.Fetch(std::chrono::seconds(0));
    EXPECT_TRUE(fetch.IsCompleted());
    EXPECT_EQ(config.GetLastFetchStatus(), platform::LastFetchStatus::Failure);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "remoteconfig: fetch from " + server.Url("") + " failed: this build has no HTTP client"));
    bool continued = false;
    fetch.ContinueOnMainThread([&](const platform::Task<>&) { continued = true; });
    engine::MainThreadDispatcher::RunPending();
    EXPECT_TRUE(continued);
    EXPECT_FALSE(config.Activate().Wait());
    EXPECT_EQ(config.GetString("advertisement"), "built-in");

    EXPECT_EQ(ThreadsOfThisProcess(), threads);
  }
  EXPECT_EQ(requests, 0);
}
