#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics/EventQueue.h"
#include "platform/common/ServiceSettings.h"
#include "tests/support/TempDir.h"

namespace {

// Runs `write` over and over in a child process and kills it (SIGKILL) at a random moment, `kills`
// times; after each kill `check` looks at what the child left behind.
void KillWhileWriting(int kills, const std::function<void()>& write, const std::function<void()>& check) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> micros(100, 20000);
  for (int i = 0; i < kills; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      for (;;) write();
    usleep(static_cast<useconds_t>(micros(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    check();
  }
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The kept remote values and the rewritten event queue go through this writer.
TEST(KilledWriter, AFileWrittenAtomicallyHoldsTheOldOrTheNewTextAfterAKill) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "remoteconfig" / "activated.json";
  const std::string texts[2] = {nlohmann::json({{"advertisement", std::string(200000, 'a')}}).dump(),
                                nlohmann::json({{"advertisement", std::string(90000, 'b')}}).dump()};
  int turn = 0;
  KillWhileWriting(
      25,
      [&] {
        std::string error;
        platform::WriteFileAtomically(file, texts[turn++ % 2], error);
      },
      [&] {
        if (!std::filesystem::exists(file)) return;  // killed before the first write ended
        const std::string left = Read(file);
        EXPECT_TRUE(left == texts[0] || left == texts[1]) << left.size() << " bytes";
      });
}

TEST(KilledWriter, EveryLineOfTheEventQueueIsAWholeEventAfterAKill) {
  testing_support::TempDir dir;
  int n = 0;
  KillWhileWriting(
      25,
      [&] {
        // A small queue, so that appends and the rewrites that trim it both get killed.
        static platform::EventQueue queue(dir.Path(), 40);
        std::string error;
        if (!queue.Open(error)) _exit(1);
        std::string id = "e";
        id += std::to_string(n++);
        queue.Append({{"id", id}, {"name", "n"}, {"params", {{"p", std::string(300, 'x')}}}});
        if (queue.Full()) queue.Trim();  // as the analytics worker does
      },
      [&] {
        std::ifstream in(dir.Path() / platform::EventQueue::kEventsFile);
        int lines = 0;
        for (std::string line; std::getline(in, line); ++lines) {
          const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
          ASSERT_TRUE(event.is_object() && event.contains("id")) << "line " << lines << ": " << line;
        }
        platform::EventQueue reopened(dir.Path(), 40);
        std::string error;
        ASSERT_TRUE(reopened.Open(error)) << error;
        EXPECT_EQ(reopened.Size(), static_cast<size_t>(lines));
      });
}
