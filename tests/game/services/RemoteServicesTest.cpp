/*
 * Runs the start-up of remote config and analytics against servers on this machine, and judges it
 * by the log, the table in force and the event file in the data folder. Where a test needs
 * settings, it writes services.json into a temporary folder before a world is opened on that
 * folder, then runs frames until a log line or an empty queue shows that the background work is
 * done. The last two tests start the real binary instead, because a kill and a process exit cannot
 * be tried inside the test's own process.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/host/BrinGameManager.h"
#include "game/services/DefaultRemoteConfig.h"
#include "game/services/FireBaseAnalyticsProvider.h"
#include "game/services/PlayProbability.h"
#include "platform/common/Http.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameWorld.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the test's environment.
extern char** environ;

using engine::LogCapture;
using engine::LogLevel;
using testing_support::GameWorld;
using testing_support::LocalHttpServer;
using testing_support::RawSocketServer;
using testing_support::TempDir;

namespace {

// The log line goes on with the table as JSON, so counting uses this prefix, while exact checks
// append the expected table.
const std::string kReceived = "收到数据 advertisement: ";

// Runs frames (and lets the services' threads work) until `done`, for at most 20 s of wall time.
bool FramesUntil(GameWorld& world, const std::function<bool()>& done) {
  // The steady clock keeps the limit right even if the system time is changed during the test.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    world.Frame();
    // Gives the service threads time to run; without it the loop would spin through frames at full
    // speed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// rfind with position 0 can match only at the start of the line, which makes it a starts-with
// test; each match adds 1.
int ReceivedLines(const LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.text.rfind(kReceived, 0) == 0;
  return n;
}

// Asks for exactly one such line, so a second fetch in the same log would make this false again.
bool FetchHandled(const LogCapture& log) { return log.Count(LogLevel::Info, "获取到数据") == 1; }

// Refers to the manager's live table, so a booted world is needed. Tests call it anew for each
// check instead of keeping the reference.
const std::vector<RemoteConfigData>& Table() {
  return BrinGameManager::Instance()->AdvertisementData->CurrendRemoteComfigJson.remoteConfigDatas;
}

// Serves {"advertisement": value} at /config.
struct ConfigServer {
  LocalHttpServer server;
  explicit ConfigServer(const std::string& value) {
    // The value is captured by copy because the handler runs long after the constructor's argument
    // is gone. The table travels as a string inside the JSON, so [] is served as
    // {"advertisement":"[]"}.
    server.http.Get("/config", [value](const httplib::Request&, httplib::Response& res) {
      res.set_content(nlohmann::json{{"advertisement", value}}.dump(), "application/json");
    });
    server.Start();
  }
};

void Settings(const TempDir& dir, const nlohmann::json& settings) { dir.Write("services.json", settings.dump()); }

// A missing file gives an empty list. Parsing without exceptions turns a half-written line into a
// discarded value, so the file can be read while the game is still writing to it.
std::vector<nlohmann::json> QueuedEvents(const TempDir& dir) {
  std::ifstream in(dir.Path() / "analytics" / "events.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line, nullptr, false));
  return events;
}

}  // namespace

TEST(RemoteServices, OfflineTheStartUpStepsRunInOrderAndTheBuiltInTableIsInForce) {
  TempDir dir;
  LogCapture log;
  GameWorld world(engine::Settings::Open(dir.Path()));
  world.Boot();
  ASSERT_TRUE(FramesUntil(world, [&] { return FetchHandled(log) && ReceivedLines(log) == 1; }));
  EXPECT_TRUE(FireBaseAnalyticsProvider::IsDone);

  std::vector<std::string> steps;
  const std::string received = kReceived + "{\"remoteConfigDatas\":" + std::string(kDefaultAdvertisementConfig) + "}";
  // Walks the log in order and keeps just the lines that equal a step. Other lines in between do
  // no harm, but a step that is repeated, absent or out of order changes the list.
  for (const auto& line : log.Lines())
    for (const std::string& step :
         {std::string("Firebase初始化开始"), std::string("Firebase初始化代码结束"), std::string("执行前"),
          std::string("获取远程配置数据"), received, std::string("获取到数据")})
      if (line.level == LogLevel::Info && line.text == step) steps.push_back(step);
  EXPECT_EQ(steps, (std::vector<std::string>{"Firebase初始化开始", "Firebase初始化代码结束", "执行前",
                                             "获取远程配置数据", received, "获取到数据"}));
  ASSERT_EQ(Table().size(), 1u);
  EXPECT_EQ(Table()[0].Category, "interstitial");
  EXPECT_EQ(Table()[0].gailv_android, 0.7f);
  EXPECT_EQ(Table()[0].gailv_ios, 0.7f);
}

TEST(RemoteServices, AServedValueReplacesTheTableABrokenOneLeavesTheTableInForce) {
  struct Case {
    std::string value;
    bool applies;
    float interstitial, banner;  // PlayProbability afterwards
  };
  // A category without a row plays with probability 1, and of two rows for the same category the
  // first counts: 0.1, not 0.9. A broken value leaves the built-in 0.7 for interstitial. The final
  // false in the PlayProbability calls picks the Android column, hence 0.25 and not 0.5 for the
  // banner.
  for (const Case& c : {
           Case{R"([{"Category": "banner", "gailv_android": 0.25, "gailv_ios": 0.5}])", true, 1.0f, 0.25f},
           Case{R"([{"Category": "interstitial", "gailv_android": 0.1, "gailv_ios": 0.1},
                    {"Category": "interstitial", "gailv_android": 0.9, "gailv_ios": 0.9}])",
                true, 0.1f, 1.0f},
           Case{"[]", true, 1.0f, 1.0f},
           Case{"[{", false, 0.7f, 1.0f},
           Case{"", false, 0.7f, 1.0f},
           Case{R"([{"Category": "interstitial", "gailv_android": "often"}])", false, 0.7f, 1.0f},
       }) {
    ConfigServer config(c.value);
    TempDir dir;
    Settings(dir, {{"remote_config_url", config.server.Url("/config")}});
    LogCapture log;
    GameWorld world(engine::Settings::Open(dir.Path()));
    world.Boot();
    // The first line reports the table from the defaults step, the second the one after the fetch.
    // The second comes for broken values too, so it marks the end in every case.
    ASSERT_TRUE(FramesUntil(world, [&] { return ReceivedLines(log) == 2; })) << c.value;
    EXPECT_EQ(log.Contains(LogLevel::Error, "\"advertisement\" is not a table of rows"), !c.applies) << c.value;
    EXPECT_EQ(PlayProbability(Table(), "interstitial", false), c.interstitial) << c.value;
    EXPECT_EQ(PlayProbability(Table(), "banner", false), c.banner) << c.value;
    // An empty list is a valid table and replaces the built-in one, unlike a value that fails to
    // parse.
    if (c.value == "[]") {
      EXPECT_TRUE(Table().empty());
    }
  }
}

TEST(RemoteServices, ASlowServerHoldsUpNoFrameAndTheTableInForceStays) {
  LocalHttpServer slow;
  slow.http.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    // Far longer than the one-second timeout set below, so it is the client that gives up.
    slow.SleepUnlessStopping(std::chrono::seconds(20));
    res.set_content(R"({"advertisement": "[]"})", "application/json");
  });
  slow.Start();
  TempDir dir;
  Settings(dir, {{"remote_config_url", slow.Url("/config")}, {"timeout_seconds", 1}});
  LogCapture log;
  GameWorld world(engine::Settings::Open(dir.Path()));
  world.Boot();
  int frames = 0;
  ASSERT_TRUE(FramesUntil(world, [&] {
    // The condition is evaluated once per turn of the loop, so this counts the frames run. A fetch
    // that blocked the frame loop would leave the count very low.
    ++frames;
    return FetchHandled(log);
  }));
  EXPECT_GT(frames, 20);  // the frame loop went on while the request waited
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "remoteconfig: fetch from " + slow.Url("") + " failed"));
  // A failed fetch reports no second table; the single line is from the defaults step.
  EXPECT_EQ(ReceivedLines(log), 1);
  EXPECT_EQ(PlayProbability(Table(), "interstitial", false), 0.7f);
}

TEST(RemoteServices, ActivatedValuesAreInForceFromTheNextLaunchsDefaultsStep) {
  const std::string banner = R"([{"Category": "banner", "gailv_android": 0.25, "gailv_ios": 0.25}])";
  TempDir dir;
  {
    ConfigServer config(banner);
    Settings(dir, {{"remote_config_url", config.server.Url("/config")}});
    LogCapture log;
    GameWorld world(engine::Settings::Open(dir.Path()));
    world.Boot();
    ASSERT_TRUE(FramesUntil(world, [&] { return ReceivedLines(log) == 2; }));
  }
  Settings(dir, {{"remote_config_url", "http://127.0.0.1:1/config"}});  // nothing listens there
  LogCapture log;
  GameWorld world(engine::Settings::Open(dir.Path()));
  world.Boot();
  // A single received line means that the stored value was already in force at the defaults step,
  // with no help from the fetch, which cannot succeed here.
  ASSERT_TRUE(FramesUntil(world, [&] { return FetchHandled(log) && ReceivedLines(log) == 1; }));
  EXPECT_EQ(log.Count(LogLevel::Info, kReceived + "{\"remoteConfigDatas\":" + banner + "}"), 1);
  EXPECT_EQ(PlayProbability(Table(), "banner", false), 0.25f);
}

TEST(RemoteServices, WithoutAWritableDataFolderAnalyticsIsUnavailableAndRemoteConfigNeverStarts) {
  LogCapture log;
  GameWorld world;  // an in-memory progress store: no data folder
  world.Boot();
  const std::string error = "Could not resolve all Firebase dependencies: UnavailableMissing";
  ASSERT_TRUE(FramesUntil(world, [&] { return log.Count(LogLevel::Error, error) == 1; }));
  // Some more frames, so that a remote config step starting late would still be caught by the
  // checks below.
  world.Simulate(0.2f);
  EXPECT_FALSE(FireBaseAnalyticsProvider::IsDone);
  EXPECT_EQ(log.Count(LogLevel::Info, "Firebase初始化代码结束"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "执行前"), 0);
  EXPECT_EQ(ReceivedLines(log), 0);
  EXPECT_EQ(PlayProbability(Table(), "interstitial", false), 0.7f);  // the asset's table
  // Clears the start-up lines, so the check below sees just what sending the event logs, which has
  // to be nothing.
  log.Clear();
  FireBaseAnalyticsProvider::SendPlayerRankEvent(7);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(RemoteServices, ARankEventIsQueuedAtOnceAndReachesTheCollectorOnceAfterAFailedUpload) {
  LocalHttpServer collector;
  std::mutex mutex;
  std::vector<nlohmann::json> ranks;
  int posts = 0;
  collector.http.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    // The handler runs on the server's thread, so the lock guards the counter and the list that
    // the test also uses.
    std::lock_guard lock(mutex);
    // The first post since the counter was last zeroed is refused with 503; later ones are
    // accepted and searched for rank events.
    if (++posts == 1) {
      res.status = 503;
      return;
    }
    const nlohmann::json batch = nlohmann::json::parse(req.body);
    for (const auto& event : batch["events"])
      if (event["name"] == "RankCount") ranks.push_back(event);
  });
  collector.Start();
  TempDir dir;
  Settings(dir, {{"analytics_url", collector.Url("/events")}, {"retry_seconds", 0.05}});
  GameWorld world(engine::Settings::Open(dir.Path()));

  FireBaseAnalyticsProvider::SendPlayerRankEvent(7);  // before the check: dropped, not queued
  world.Boot();
  // The session's own event goes first (through one failed upload); then fail the next upload again.
  ASSERT_TRUE(FramesUntil(world, [&] { return FireBaseAnalyticsProvider::IsDone && QueuedEvents(dir).empty(); }));
  {
    std::lock_guard lock(mutex);
    // Makes the next post count as the first again, so the upload of the rank event fails once.
    posts = 0;
  }
  FireBaseAnalyticsProvider::SendPlayerRankEvent(7);
  bool queued = false;
  // Read without running a frame after the send, which shows that the event is written before the
  // call returns. The rank is stored as text, "7".
  for (const auto& event : QueuedEvents(dir))
    queued |= event["name"] == "RankCount" && event["params"] == nlohmann::json{{"PlayerRank", "7"}};
  EXPECT_TRUE(queued);
  ASSERT_TRUE(FramesUntil(world, [&] { return QueuedEvents(dir).empty(); }));
  // Leaves time for a repeated upload to arrive, so the size check below would notice a duplicate.
  world.Simulate(0.2f);
  std::lock_guard lock(mutex);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0]["params"]["PlayerRank"], "7");
  EXPECT_GE(posts, 2);
}

TEST(RemoteServices, EventsLoggedBeforeAKillAreInTheDataFolder) {
  TempDir dir;
  const std::string data = dir.Path().string();
  // Ten minutes is far beyond the 30 s wait below, so the game is still running when it is killed.
  std::vector<std::string> args{SLABWAY_BINARY, "--headless", "--seconds", "600", "--data-dir", data};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args has to stay unchanged and alive until the
  // spawn; the null marks the end of the list.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, SLABWAY_BINARY, nullptr, nullptr, argv.data(), environ), 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool logged = false;
  while (!logged && std::chrono::steady_clock::now() < end) {
    for (const auto& event : QueuedEvents(dir)) logged |= event.is_object() && event["name"] == "session_start";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught, so the game gets no chance to write anything on its way out. This
  // comes before the assertion so that a failing test leaves no process behind.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(logged);
  // Tells a death by signal from an ordinary exit, after which the event might have been saved by
  // the shutdown.
  EXPECT_TRUE(WIFSIGNALED(status));
  const auto events = QueuedEvents(dir);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].is_object());
}

// A server that never accepts a connection (its accept queue is full) and a long timeout: the
// game still exits within a second of its last frame, for quitting aborts the requests.
TEST(RemoteServices, QuittingDoesNotWaitForARequestInFlight) {
  RawSocketServer server([](RawSocketServer&, int, const std::string&) {}, false);
  std::vector<int> queued;  // the connections that fill the queue
  for (int i = 0; i < 4; ++i) {
    const auto url = *platform::HttpUrl::Parse(server.Url("/"));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(url.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Non-blocking, because connect would otherwise hang here once the queue is full. Its result
    // does not matter; the sockets just have to stay open.
    queued.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  TempDir dir;
  // With a 30 s timeout, waiting for a request to run out would far exceed the one second allowed
  // at the end.
  Settings(dir, {{"remote_config_url", server.Url("/config")},
                 {"analytics_url", server.Url("/events")},
                 {"timeout_seconds", 30}});
  const std::string data = dir.Path().string();
  std::vector<std::string> args{SLABWAY_BINARY, "--headless", "--autoplay", "--runs", "1", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes into the pipe, and the child drops its copy of the reading
  // end.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, SLABWAY_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own writing end, or the read loop below would wait forever for the
  // end of the output.
  close(out[1]);
  // The binary's closing line is printed after its last frame.
  std::string printed;
  char chunk[4096];
  std::chrono::steady_clock::time_point lastFrame{};
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
    printed.append(chunk, static_cast<size_t>(n));
    // Searches everything read so far, since the line may be split between two chunks, and keeps
    // the time of its first sighting.
    if (lastFrame == std::chrono::steady_clock::time_point{} && printed.find("slabway: ran ") != std::string::npos)
      lastFrame = std::chrono::steady_clock::now();
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto exited = std::chrono::steady_clock::now();
  // Closed after the child has exited, so the accept queue stays full for its whole life.
  for (int fd : queued) close(fd);
  // A time still at its default means that the closing line was not printed, and the measured
  // difference would be meaningless.
  ASSERT_NE(lastFrame, std::chrono::steady_clock::time_point{}) << printed;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
  EXPECT_LT(exited - lastFrame, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(exited - lastFrame).count() << " ms";
}
