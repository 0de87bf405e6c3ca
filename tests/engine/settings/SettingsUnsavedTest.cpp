#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FullDisk.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/settings/DataFolderLock.h"
#include "engine/settings/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One purchase as the main screen makes it: the payment, the price, the bonus and the level.
void Purchase(Settings& store, int n) {
  const Settings::Batch purchase(store);
  store.SetInt("Coin", 1'000'000 - n);
  store.SetInt("GoldIncomeCoin", 200 + n);
  store.SetFloat("GetCoinMultiple", static_cast<float>(n) * 0.5f);
  store.SetInt("GoldIncomeLevel", 1 + n);
}

// The purchase count the four values agree on, or -1 when they do not agree.
int WholePurchases(const Settings& store) {
  const int n = store.GetInt("GoldIncomeLevel", 1) - 1;
  const bool whole = store.GetInt("Coin", 1'000'000) == 1'000'000 - n &&
                     store.GetInt("GoldIncomeCoin", 200) == 200 + n &&
                     store.GetFloat("GetCoinMultiple") == static_cast<float>(n) * 0.5f;
  return whole ? n : -1;
}

// A store whose own file is a settings database holding 450 coins.
void WriteProgress(const fs::path& folder) {
  auto store = Settings::Open(folder);
  store->SetInt("Coin", 450);
  store->SetFloat("GetCoinMultiple", 0.05f);
}

// Gives up root's right to write anything, so a read-only folder is read-only for this process.
bool DropRoot() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

int ErrorLines(const LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.level == LogLevel::Error;
  return n;
}

}  // namespace

TEST(SettingsBatch, ReadsInsideSeeTheWritesAndTheCommitKeepsThemAll) {
  TempFolder folder;
  {
    auto store = Settings::Open(folder.Path());
    Settings::Batch outer(*store);
    Purchase(*store, 3);  // a batch inside a batch joins it
    EXPECT_EQ(WholePurchases(*store), 3);
    EXPECT_TRUE(outer.Commit());
    EXPECT_TRUE(store->CanSave());
  }
  auto store = Settings::Open(folder.Path());
  EXPECT_EQ(WholePurchases(*store), 3);
}

// A child buys in a loop and reports each purchase once its batch returned; killed with
// SIGKILL at any moment, the file holds a whole number of purchases, at least those reported.
TEST(SettingsBatch, AKillLeavesEveryPurchaseWholeOrAbsent) {
  TempFolder folder;
  int acknowledged = 0;
  for (int round = 0; round < 4; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = Spawn([&] {
      close(pipeFds[0]);
      auto store = Settings::Open(folder.Path());
      for (int n = WholePurchases(*store) + 1; n < 1'000'000; ++n) {
        Purchase(*store, n);
        if (write(pipeFds[1], &n, sizeof n) != sizeof n) return 2;
      }
      return 0;
    });
    ASSERT_GT(child, 0);
    close(pipeFds[1]);
    const int killAfter = acknowledged + 30 + 17 * round;
    int value = 0;
    while (acknowledged < killAfter && read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
    kill(child, SIGKILL);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
    close(pipeFds[0]);
    ASSERT_EQ(ExitCode(child), 128 + SIGKILL);

    auto store = Settings::Open(folder.Path());
    const int whole = WholePurchases(*store);
    EXPECT_GE(whole, acknowledged) << "round " << round << ": a purchase is half there, or one reported is lost";
    acknowledged = std::max(acknowledged, whole);
  }
}

// Writes past a file-size limit fail as on a full disk. The store keeps the values in memory,
// says so once, keeps a batch whole, and the file keeps only whole purchases.
TEST(SettingsUnsaved, AFullDiskKeepsValuesInMemoryWithOneErrorLine) {
  TempFolder folder;
  pid_t child = Spawn([&] {
    signal(SIGXFSZ, SIG_IGN);
    LogCapture log;
    auto store = Settings::Open(folder.Path());
    Purchase(*store, 1);
    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    const std::string filler(900, 'x');
    int n = 2;
    for (; n < 400 && store->CanSave(); ++n) {
      Purchase(*store, n);
      store->SetInt(filler + std::to_string(n), n);
    }
    if (store->CanSave()) return 11;  // the limit never bit
    for (int more = 0; more < 20; ++more, ++n) Purchase(*store, n);
    if (WholePurchases(*store) != n - 1) return 12;  // memory has every purchase
    if (ErrorLines(log) != 1) {
      for (const auto& line : log.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
      return 13;
    }
    return 0;
  });
  EXPECT_EQ(ExitCode(child), 0);
  auto store = Settings::Open(folder.Path());
  EXPECT_GE(WholePurchases(*store), 1) << "the file holds a half purchase";
}

// A disk that fills at any write of a purchase, then has room again for the payout after it.
// Whatever the point, the file holds the progress before the purchase or after both, never
// the payout on top of a purchase it lacks; memory has both, whole; and the one error line
// says what then happens: nothing more reaches the file this session.
TEST(SettingsUnsaved, AFillAtAnyPointOfAPurchaseLeavesTheFileWhole) {
  int points = 0;
  for (int failAt = 0;; ++failAt, ++points) {
    SCOPED_TRACE("the disk fills at write " + std::to_string(failAt) + " of the purchase");
    TempFolder folder;
    bool filled = false;
    {
      FullDisk disk;
      LogCapture log;
      auto store = Settings::Open(folder.Path());
      Purchase(*store, 1);
      disk.FailFrom(failAt);
      {
        // The first purchase of the other upgrade: it adds keys the file does not have yet.
        const Settings::Batch purchase(*store);
        store->SetInt("Coin", store->GetInt("Coin") - 300);
        store->SetInt("InitialBrickCoin", 400);
        store->SetInt("InitialBrickLevel", 2);
      }
      filled = disk.Failed();
      disk.Free();
      store->SetInt("Coin", store->GetInt("Coin") + 50);  // a payout: Coin alone
      EXPECT_EQ(store->GetInt("Coin"), 999'999 - 300 + 50);
      EXPECT_EQ(store->GetInt("InitialBrickLevel"), 2);
      EXPECT_EQ(store->CanSave(), !filled);
      EXPECT_EQ(ErrorLines(log), filled ? 1 : 0);
      if (filled) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, "progress is kept only until exit from now on"));
      }
    }
    auto store = Settings::Open(folder.Path());
    EXPECT_EQ(store->GetInt("GoldIncomeLevel"), 2);
    if (filled) {
      EXPECT_EQ(WholePurchases(*store), 1);
      EXPECT_EQ(store->GetInt("Coin"), 999'999) << "the payout reached the file on top of a lost purchase";
      EXPECT_FALSE(store->HasKey("InitialBrickLevel"));
      EXPECT_FALSE(store->HasKey("InitialBrickCoin"));
    } else {
      EXPECT_EQ(store->GetInt("Coin"), 999'999 - 300 + 50);
      EXPECT_EQ(store->GetInt("InitialBrickLevel"), 2);
      break;
    }
  }
  EXPECT_GE(points, 2) << "the purchase made fewer writes than expected; the fill never hit it";
}

// The player's progress in a folder this process cannot write: shown, marked unsaved, changes
// kept in memory with no further error line, and the file left as it was. Run as nobody when
// the tests run as root, which may write anywhere.
TEST(SettingsUnsaved, AReadOnlyFolderShowsTheProgressItHolds) {
  TempFolder folder;
  const fs::path data = folder.Path() / "data";
  WriteProgress(data);
  const std::string before = ReadFile(data / "settings.db");
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((data / "settings.db").c_str(), 0444), 0);
  ASSERT_EQ(chmod(data.c_str(), 0555), 0);
  pid_t child = Spawn([&] {
    if (!DropRoot()) return 10;
    LogCapture log;
    std::string busy;
    auto lock = DataFolderLock::Acquire(data, busy);
    if (!lock) return 11;
    auto store = Settings::Open(data);
    if (!store->IsPersistent() || store->CanSave()) return 12;
    if (store->GetInt("Coin") != 450 || store->GetFloat("GetCoinMultiple") != 0.05f) return 13;
    if (ErrorLines(log) != 1 || !log.Contains(LogLevel::Error, "showing the progress it holds")) return 14;
    Purchase(*store, 5);
    store->SetInt("Coin", 250);
    if (store->GetInt("Coin") != 250 || store->GetInt("GoldIncomeLevel") != 6) return 15;
    if (ErrorLines(log) != 1) return 16;
    return 0;
  });
  EXPECT_EQ(ExitCode(child), 0);
  chmod(data.c_str(), 0755);
  EXPECT_EQ(ReadFile(data / "settings.db"), before);
}

TEST(DataFolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempFolder folder;
  std::string error;
  auto first = DataFolderLock::Acquire(folder.Path(), error);
  ASSERT_TRUE(first && first->Held());
  // Another process, as a second game would be.
  pid_t child = Spawn([&] {
    std::string busy;
    auto second = DataFolderLock::Acquire(folder.Path(), busy);
    const std::string expected = "another Slabway (process " + std::to_string(getppid()) +
                                 ") is using the data folder " + folder.Path().string();
    return second ? 1 : busy.starts_with(expected) ? 0 : 2;
  });
  EXPECT_EQ(ExitCode(child), 0);
  first.reset();
  auto again = DataFolderLock::Acquire(folder.Path(), error);
  EXPECT_TRUE(again && again->Held());
}
