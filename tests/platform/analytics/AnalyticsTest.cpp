#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/analytics/Analytics.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

using platform::Analytics;
using platform::DependencyStatus;
using platform::EventQueue;
using testing_support::TempDir;

namespace {

std::vector<nlohmann::json> EventsIn(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line, nullptr, false));
  return events;
}

nlohmann::json Event(int n) {
  std::string id = "e";
  id += std::to_string(n);
  return {{"id", id}, {"name", "n"}, {"params", {}}};
}

}  // namespace

TEST(Analytics, TheServiceIsAvailableOnceItsQueueCanBeWritten) {
  struct Case {
    const char* what;
    DependencyStatus plainBefore, afterFix, plainAfter;
  };
  for (const Case& c : {Case{"no data folder", DependencyStatus::UnavailableMissing,
                             DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableMissing},
                        Case{"a file in the way", DependencyStatus::UnavailableMissing,
                             DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableMissing},
                        Case{"a fresh folder", DependencyStatus::UnavailableMissing, DependencyStatus::Available,
                             DependencyStatus::Available}}) {
    TempDir dir;
    std::filesystem::path folder = dir.Path();
    if (std::string(c.what) == "no data folder") folder.clear();
    if (std::string(c.what) == "a file in the way") dir.Write("analytics", "not a folder");
    Analytics service(folder);
    EXPECT_EQ(service.CheckDependenciesAsync().Wait(), c.plainBefore) << c.what;
    EXPECT_EQ(service.CheckAndFixDependenciesAsync().Wait(), c.afterFix) << c.what;
    EXPECT_EQ(service.CheckDependenciesAsync().Wait(), c.plainAfter) << c.what;
  }
}

TEST(Analytics, ALoggedEventIsInTheDataFolderWhenLogEventReturns) {
  TempDir dir;
  Analytics service(dir.Path());
  engine::LogCapture log;
  service.LogEvent("early", {});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "event \"early\" dropped"));
  ASSERT_EQ(service.CheckAndFixDependenciesAsync().Wait(), DependencyStatus::Available);
  service.LogEvent("RankCount", {{"PlayerRank", "7"}});
  // Read while the service still runs: what a kill -9 at this moment would leave behind.
  const auto events = EventsIn(dir.Path() / "analytics" / EventQueue::kEventsFile);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "session_start");
  EXPECT_EQ(events[1]["name"], "RankCount");
  EXPECT_EQ(events[1]["params"], nlohmann::json({{"PlayerRank", "7"}}));
  EXPECT_EQ(events[1]["id"].get<std::string>().size(), 32u);
  EXPECT_NE(events[0]["id"], events[1]["id"]);
}

TEST(EventQueue, AFullQueueDropsTheOldestAndCountsThemAcrossReopening) {
  TempDir dir;
  std::string error;
  {
    EventQueue queue(dir.Path(), 8);
    ASSERT_TRUE(queue.Open(error)) << error;
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(queue.Append(Event(i)));
      if (queue.Full()) queue.Trim();
    }
    EXPECT_LE(queue.Size(), 9u);
    const auto oldest = queue.Oldest(100);
    ASSERT_EQ(oldest.size(), queue.Size());
    EXPECT_EQ(oldest.back()["id"], "e19");
    EXPECT_EQ(queue.Dropped() + queue.Size(), 20u);
  }
  EventQueue reopened(dir.Path(), 8);
  ASSERT_TRUE(reopened.Open(error)) << error;
  EXPECT_EQ(reopened.Dropped() + reopened.Size(), 20u);
  reopened.ForgetDropped(reopened.Dropped());
  EXPECT_EQ(reopened.Dropped(), 0u);
}

TEST(EventQueue, ATornLineIsSkippedAndSentEventsAreRemovedByIdWhereverTheyAre) {
  TempDir dir;
  std::string lines = Event(1).dump();
  lines += "\n{\"id\": \"e2\", \"na\n";  // torn mid-line
  lines += Event(3).dump();
  lines += "\n";
  dir.Write(EventQueue::kEventsFile, lines);
  EventQueue queue(dir.Path(), 100);
  std::string error;
  ASSERT_TRUE(queue.Open(error)) << error;
  EXPECT_EQ(queue.Size(), 2u);
  ASSERT_TRUE(queue.Append(Event(4)));
  queue.Remove({"e3"});
  std::vector<std::string> ids;
  for (const auto& event : queue.Oldest(10)) ids.push_back(event["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"e1", "e4"}));
  ASSERT_TRUE(queue.Append(Event(5)));  // appends reach the rewritten file
  EXPECT_EQ(queue.Oldest(10).size(), 3u);
}

// The file reaches its limit at every byte of an event's line (a full disk), then has room
// again: the torn part is gone, and every event the queue accepted is read back, the next one
// included. A file that already ends in a torn line (a power cut) takes the next event whole.
// Appending never rewrites the file, however full the queue (that is for a background thread),
// and appends made while another thread removes and trims all stay.
TEST(EventQueue, AppendsNeverRewriteAndNoneIsLostToARewriteMeanwhile) {
  TempDir dir;
  EventQueue queue(dir.Path(), 400);
  std::string error;
  ASSERT_TRUE(queue.Open(error)) << error;
  struct stat before {};
  ASSERT_EQ(stat(queue.File().c_str(), &before), 0);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(queue.Append(Event(i)));
  struct stat after {};
  ASSERT_EQ(stat(queue.File().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "an append rewrote the file";
  EXPECT_TRUE(queue.Full());

  std::atomic<bool> done{false};
  std::thread rewriter([&] {
    for (int i = 0; !done; ++i) {
      queue.Remove({Event(i)["id"].get<std::string>()});  // the oldest, one at a time
      queue.Trim();
    }
  });
  for (int i = 500; i < 2500; ++i) ASSERT_TRUE(queue.Append(Event(i)));
  done = true;
  rewriter.join();
  std::set<std::string> ids;
  for (const auto& event : queue.Oldest(100000)) ids.insert(event["id"]);
  // Trim keeps the newest 400 at least; every event logged after the last trim is there.
  for (int i = 2100; i < 2500; ++i) EXPECT_EQ(ids.count(Event(i)["id"].get<std::string>()), 1u) << i;
  EXPECT_EQ(ids.size(), queue.Size());
}

TEST(EventQueue, NoAcceptedEventIsLostToALineTornAtTheEnd) {
  const size_t lineSize = Event(100).dump().size() + 1;
  for (size_t room = 0; room < lineSize; ++room) {
    TempDir dir;
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      EventQueue queue(dir.Path(), 100);
      std::string error;
      if (!queue.Open(error) || !queue.Append(Event(100))) _exit(10);
      const off_t size = static_cast<off_t>(std::filesystem::file_size(queue.File()));
      rlimit limit{static_cast<rlim_t>(size) + room, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
      if (queue.Append(Event(101))) _exit(12);  // it did not fit
      limit.rlim_cur = RLIM_INFINITY;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(13);
      if (!queue.Append(Event(102))) _exit(14);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room << ": " << status;
    EventQueue queue(dir.Path(), 100);
    std::string error;
    ASSERT_TRUE(queue.Open(error)) << error;
    std::vector<std::string> ids;
    for (const auto& event : queue.Oldest(10)) ids.push_back(event["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"e100", "e102"})) << "room " << room;
  }

  TempDir dir;
  dir.Write(EventQueue::kEventsFile, Event(1).dump() + "\n{\"id\": \"e2\", \"na");
  {
    EventQueue queue(dir.Path(), 100);
    std::string error;
    ASSERT_TRUE(queue.Open(error)) << error;
    ASSERT_TRUE(queue.Append(Event(3)));
  }
  EventQueue queue(dir.Path(), 100);
  std::string error;
  ASSERT_TRUE(queue.Open(error)) << error;
  std::vector<std::string> ids;
  for (const auto& event : queue.Oldest(10)) ids.push_back(event["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"e1", "e3"}));
}

TEST(Analytics, EveryEventReachesTheCollectorOnceThoughItFailsTheFirstUpload) {
  testing_support::LocalHttpServer collector;
  std::mutex mutex;
  std::vector<std::string> received;
  int posts = 0;
  collector.http.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    if (++posts == 1) {
      res.status = 500;
      return;
    }
    const nlohmann::json batch = nlohmann::json::parse(req.body);
    for (const auto& event : batch["events"]) received.push_back(event["id"]);
    res.set_content(std::string(100 * 1024, '.'), "text/plain");  // a chatty collector: only the status counts
  });
  collector.Start();
  TempDir dir;
  dir.Write("services.json",
            R"({"analytics_url": ")" + collector.Url("/events") + R"(", "timeout_seconds": 5, "retry_seconds": 0.05})");
  {
    Analytics service(dir.Path());
    ASSERT_EQ(service.CheckAndFixDependenciesAsync().Wait(), DependencyStatus::Available);
    for (int i = 0; i < 5; ++i) service.LogEvent("RankCount", {{"PlayerRank", std::to_string(i)}});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (service.QueuedCount() > 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(service.QueuedCount(), 0u);
    service.LogEvent("late", {});
    while (service.QueuedCount() > 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard lock(mutex);
  EXPECT_GE(posts, 3);
  EXPECT_EQ(received.size(), 7u);  // session_start, five ranks, late
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()).size(), received.size());
}
