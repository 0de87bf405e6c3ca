#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PumpMainThread.h"
#include "tests/support/TempDir.h"

using platform::LastFetchStatus;
using platform::RemoteConfig;
using testing_support::LocalHttpServer;
using testing_support::TempDir;

namespace {

const std::map<std::string, std::string> kDefaults{{"advertisement", "built-in"}};

// A config server with one route per way a response can be good or bad.
struct ConfigServer {
  LocalHttpServer server;
  std::atomic<int> requests{0};

  ConfigServer() {
    auto reply = [this](int status, std::string body) {
      return [this, status, body](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.status = status;
        res.set_content(body, "application/json");
      };
    };
    server.http.Get("/ok", reply(200, R"({"advertisement": "[]", "other": "x"})"));
    server.http.Get("/missing", reply(404, R"({"advertisement": "[]"})"));
    server.http.Get("/broken", reply(200, R"({"advertisement": "[]")"));
    server.http.Get("/array", reply(200, R"(["advertisement"])"));
    server.http.Get("/number", reply(200, R"({"advertisement": 5})"));
    server.http.Get("/big", reply(200, R"({"advertisement": ")" + std::string(70 * 1024, ' ') + "\"}"));
    server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      server.SleepUnlessStopping(std::chrono::seconds(20));
      res.set_content(R"({"advertisement": "[]"})", "application/json");
    });
    server.Start();
  }
};

void PointAt(const TempDir& dir, const std::string& url, double timeoutSeconds = 0.5) {
  dir.Write("services.json",
            R"({"remote_config_url": ")" + url + R"(", "timeout_seconds": )" + std::to_string(timeoutSeconds) + "}");
}

}  // namespace

TEST(RemoteConfig, OnlyA200WithAnObjectOfTextValuesIsASuccessfulFetch) {
  ConfigServer config;
  struct Case {
    std::string url;  // empty: no settings file at all
    bool succeeds;
  };
  for (const Case& c : {Case{config.server.Url("/ok"), true}, Case{config.server.Url("/ok?token=1"), true},
                        Case{"", false}, Case{"ftp://127.0.0.1/ok", false}, Case{config.server.Url("/missing"), false},
                        Case{config.server.Url("/broken"), false}, Case{config.server.Url("/array"), false},
                        Case{config.server.Url("/number"), false}, Case{config.server.Url("/big"), false},
                        Case{config.server.Url("/slow"), false}}) {
    TempDir dir;
    if (!c.url.empty()) PointAt(dir, c.url);
    RemoteConfig service(dir.Path());
    service.SetDefaults(kDefaults);
    EXPECT_EQ(service.GetLastFetchStatus(), LastFetchStatus::Pending);
    service.Fetch(std::chrono::seconds(0)).Wait();
    EXPECT_EQ(service.GetLastFetchStatus(), c.succeeds ? LastFetchStatus::Success : LastFetchStatus::Failure) << c.url;
    EXPECT_EQ(service.Activate().Wait(), c.succeeds) << c.url;
    EXPECT_EQ(service.GetString("advertisement"), c.succeeds ? "[]" : "built-in") << c.url;
    EXPECT_EQ(service.GetString("other"), c.succeeds ? "x" : "") << c.url;
  }
}

TEST(RemoteConfig, ActivatedValuesAreInForceFromTheNextLaunchFetchedOnesAreNot) {
  ConfigServer config;
  TempDir dir;
  PointAt(dir, config.server.Url("/ok"));
  {
    RemoteConfig launch(dir.Path());
    launch.Fetch(std::chrono::seconds(0)).Wait();
    RemoteConfig next(dir.Path());
    next.SetDefaults(kDefaults);
    EXPECT_EQ(next.GetString("advertisement"), "built-in");  // fetched, not yet activated
    EXPECT_TRUE(launch.Activate().Wait());
    EXPECT_FALSE(launch.Activate().Wait());  // nothing new
  }
  PointAt(dir, "http://127.0.0.1:1/unreachable");
  RemoteConfig relaunch(dir.Path());
  relaunch.SetDefaults(kDefaults);
  relaunch.Fetch(std::chrono::seconds(0)).Wait();
  EXPECT_EQ(relaunch.GetLastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(relaunch.GetString("advertisement"), "[]");
}

TEST(RemoteConfig, AKeptFileThatIsNotValuesIsReportedAndTheDefaultsServe) {
  TempDir dir;
  dir.Write(std::string(RemoteConfig::kActivatedFile), "{\"advertisement\": [1]}");
  engine::LogCapture log;
  RemoteConfig service(dir.Path());
  service.SetDefaults(kDefaults);
  EXPECT_EQ(service.GetString("advertisement"), "built-in");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "remoteconfig/activated.json: not a JSON object of text values"));
}

TEST(RemoteConfig, ACacheExpirationReusesARecentFetchZeroAlwaysAsks) {
  ConfigServer config;
  TempDir dir;
  PointAt(dir, config.server.Url("/ok"));
  RemoteConfig service(dir.Path());
  service.Fetch(std::chrono::hours(1)).Wait();
  service.Fetch(std::chrono::hours(1)).Wait();
  EXPECT_EQ(config.requests, 1);
  EXPECT_EQ(service.GetLastFetchStatus(), LastFetchStatus::Success);
  service.Fetch(std::chrono::seconds(0)).Wait();
  EXPECT_EQ(config.requests, 2);
}

TEST(RemoteConfig, MainThreadStepsRunFromTheFrameLoopAndNeverAfterTheServiceCloses) {
  ConfigServer config;
  TempDir dir;
  PointAt(dir, config.server.Url("/ok"));
  bool ran = false;
  {
    RemoteConfig service(dir.Path());
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    platform::Task<> step = service.Fetch(std::chrono::seconds(0)).ContinueOnMainThread([&](const platform::Task<>&) {
      ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(testing_support::PumpUntil([&] { return step.IsCompleted(); }));
    EXPECT_EQ(ranOn, mainThread);

    service.SetDefaults(kDefaults).ContinueOnMainThread([&](const platform::Task<>&) { ran = true; });
  }
  engine::MainThreadDispatcher::RunPending();
  EXPECT_FALSE(ran);
}

TEST(RemoteConfig, ClosingAbortsAFetchInFlight) {
  ConfigServer config;
  TempDir dir;
  PointAt(dir, config.server.Url("/slow"), 30.0);
  const auto start = std::chrono::steady_clock::now();
  {
    RemoteConfig service(dir.Path());
    service.Fetch(std::chrono::seconds(0));
    while (config.requests == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The request would otherwise hold the worker for the 20 s the server waits.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RemoteConfig, NoLogLineCarriesATokenOrPasswordOfTheUrl) {
  for (const std::string settings : {
           R"({"remote_config_url": "http://127.0.0.1:1/config?token=s3cret"})",  // nothing listens there
           R"({"remote_config_url": "http://user:s3cret@127.0.0.1:1/config"})",
           R"({"remote_config_url": "http://127.0.0.1:1/config?token=s3cret)",  // not JSON
       }) {
    TempDir dir;
    dir.Write("services.json", settings);
    engine::LogCapture log;
    RemoteConfig service(dir.Path());
    service.Fetch(std::chrono::seconds(0)).Wait();
    EXPECT_EQ(service.GetLastFetchStatus(), LastFetchStatus::Failure) << settings;
    ASSERT_FALSE(log.Lines().empty()) << settings;
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
  }
}
