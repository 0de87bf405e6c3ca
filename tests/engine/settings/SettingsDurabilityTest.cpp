#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "engine/settings/Settings.h"

using namespace engine;

namespace {

std::string Key(char prefix, int i) {
  std::string key(1, prefix);
  key += std::to_string(i);
  return key;
}

std::string StepKey(int i) { return Key('S', i); }

}  // namespace

// A child writes in a loop and reports each write that Set acknowledged; killing it with
// SIGKILL in the middle of a write must lose none of them. Several rounds on one folder, so a
// later round also starts from the WAL an earlier kill left behind.
TEST(SettingsDurability, EveryAcknowledgedWriteSurvivesSigkill) {
  TempFolder folder;
  int acknowledged = 0;
  for (int round = 0; round < 3; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = Spawn([&] {
      close(pipeFds[0]);
      auto store = Settings::Open(folder.Path());
      for (int i = store->GetInt("Counter") + 1; i < 10'000'000; ++i) {
        if (!store->SetInt(StepKey(i), i) || !store->SetFloat("Half", static_cast<float>(i) * 0.5f) ||
            !store->SetInt("Counter", i))
          return 1;
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) return 2;
      }
      return 0;
    });
    ASSERT_GT(child, 0);
    close(pipeFds[1]);

    const int killAfter = acknowledged + 60 + 40 * round;
    int value = 0;
    while (acknowledged < killAfter && read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
    kill(child, SIGKILL);
    // Acknowledgements written just before the kill are still in the pipe; they count too.
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
    close(pipeFds[0]);
    ASSERT_EQ(ExitCode(child), 128 + SIGKILL) << "the writer stopped before it was killed";
    ASSERT_GE(acknowledged, killAfter);

    auto store = Settings::Open(folder.Path());
    EXPECT_GE(store->GetInt("Counter"), acknowledged);
    EXPECT_GE(store->GetFloat("Half"), static_cast<float>(acknowledged) * 0.5f);
    int lost = 0;
    for (int i = 1; i <= acknowledged; ++i) lost += store->GetInt(StepKey(i), -1) != i;
    EXPECT_EQ(lost, 0) << "of " << acknowledged << " acknowledged writes, round " << round;
  }
}

TEST(SettingsDurability, TheFileIsKeptInWalMode) {
  TempFolder folder;
  auto store = Settings::Open(folder.Path());
  ASSERT_TRUE(store->SetInt("Coin", 1));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder.Path() / "settings.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(SettingsSharing, TwoStoresOnOneFolderSeeEachOthersWrites) {
  TempFolder folder;
  {
    auto a = Settings::Open(folder.Path());
    auto b = Settings::Open(folder.Path());
    for (int i = 0; i < 50; ++i) {
      Settings& writer = i % 2 ? *b : *a;
      Settings& reader = i % 2 ? *a : *b;
      ASSERT_TRUE(writer.SetInt("Coin", i));
      ASSERT_TRUE(writer.SetInt(StepKey(i), i));
      EXPECT_EQ(reader.GetInt("Coin", -1), i);
      EXPECT_EQ(reader.GetInt(StepKey(i), -1), i);
    }
  }
  auto store = Settings::Open(folder.Path());
  EXPECT_EQ(store->GetInt("Coin", -1), 49);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(store->GetInt(StepKey(i), -1), i);
}

// Two processes that open the same new folder at the same moment and then write at once: the
// busy timeout makes each wait for the other, so no write fails and none is lost.
TEST(SettingsSharing, TwoProcessesWritingAtOnceLoseNothing) {
  TempFolder folder;
  constexpr int kWrites = 150;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> writers;
  for (char name : {'A', 'B'}) {
    writers.push_back(Spawn([&, name] {
      close(gate[1]);
      char go;
      if (read(gate[0], &go, 1) != 0) return 3;  // released when the parent closes the gate
      auto store = Settings::Open(folder.Path());
      if (!store->IsPersistent()) return 4;
      for (int i = 0; i < kWrites; ++i)
        if (!store->SetInt(Key(name, i), i)) return 1;
      return 0;
    }));
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t writer : writers) EXPECT_EQ(ExitCode(writer), 0);

  auto store = Settings::Open(folder.Path());
  int lost = 0;
  for (char name : {'A', 'B'})
    for (int i = 0; i < kWrites; ++i) lost += store->GetInt(Key(name, i), -1) != i;
  EXPECT_EQ(lost, 0);
}
