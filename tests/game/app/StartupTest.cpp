/*
 * Checks the singletons, the language choice, the state after boot and the values a player keeps
 * between launches. Tests that need a scene build a GameWorld first, since Instance() and the
 * static GameTools fields work on whatever world is current. A value written to GameTools reaches
 * the settings that world was built with, which is how a second world on the same folder can read
 * it back. The language tests need no world.
 */
#include <gtest/gtest.h>

#include "engine/core/SystemLanguage.h"
#include "game/app/BrinGameManager.h"
#include "game/app/GameTools.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

TEST(SingleMono, SameInstanceUntilItsObjectIsDestroyedThenAFreshOne) {
  GameWorld world;
  SceneManger* first = SceneManger::Instance();
  EXPECT_EQ(SceneManger::Instance(), first);
  EXPECT_EQ(first->Object().Name(), "SingletonSceneManger");
  // 42 differs from the default 0, so the check on the fresh instance can tell a new object from
  // the old one.
  first->BrickMax = 42;

  world.scene.Destroy(first->Object());
  // A whole frame passes before the next lookup, so the test pins down what holds after that
  // frame, not straight after Destroy.
  world.Frame();
  SceneManger* fresh = SceneManger::Instance();
  EXPECT_EQ(fresh->Object().Name(), "SingletonSceneManger");
  EXPECT_EQ(fresh->BrickMax, 0);  // default fields, not the old object's
  EXPECT_EQ(world.scene.Find("SingletonSceneManger"), &fresh->Object());
}

TEST(SingleMono, AHandPlacedComponentIsNotTheInstance) {
  GameWorld world;
  // This component exists before the test first calls Instance(), which must not adopt it.
  auto& placed = world.scene.CreateObject("Placed").AddComponent<SceneManger>();
  EXPECT_NE(SceneManger::Instance(), &placed);
}

TEST(BrinGameManager, LanguageTable) {
  struct Case {
    const char* language;
    bool chinese;
    const char* suffix;
  };
  // The lower-case "chinese" row shows that the match is case-sensitive: it falls to "_en".
  for (const Case& c : {Case{"ChineseSimplified", true, "_cn"}, Case{"ChineseTraditional", true, "_cn"},
                        Case{"Chinese", true, "_cn"}, Case{"Japanese", false, "_en"}, Case{"English", false, "_en"},
                        Case{"chinese", false, "_en"}}) {
    engine::OverrideSystemLanguage(c.language);
    // The instance goes after the override, so the next Instance() builds a new one under the
    // language just set.
    BrinGameManager::DestroyInstance();
    EXPECT_EQ(BrinGameManager::Instance()->IsChineseLanguage, c.chinese) << c.language;
    EXPECT_EQ(BrinGameManager::Instance()->LanguageImageID, c.suffix) << c.language;
  }
  engine::OverrideSystemLanguage("");
  // Otherwise the instance built for the last row would outlive this test.
  BrinGameManager::DestroyInstance();
}

TEST(SystemLanguage, LocalesMapToTheEngineNames) {
  EXPECT_EQ(engine::LanguageFromLocale("zh_TW.UTF-8"), "ChineseTraditional");
  EXPECT_EQ(engine::LanguageFromLocale("zh-Hant-HK"), "ChineseTraditional");
  EXPECT_EQ(engine::LanguageFromLocale("zh_CN.UTF-8"), "ChineseSimplified");
  EXPECT_EQ(engine::LanguageFromLocale("zh"), "Chinese");
  EXPECT_EQ(engine::LanguageFromLocale("ja_JP.UTF-8"), "Japanese");
  EXPECT_EQ(engine::LanguageFromLocale("en_US.UTF-8"), "English");
}

TEST(Startup, TheCarStandsAtTheStartPointWhenStartUpReturns) {
  GameWorld world;
  world.Boot();
  SceneManger* manager = SceneManger::Instance();
  ASSERT_NE(manager->Player, nullptr);
  EXPECT_EQ(manager->Player->GetTransform().Position(), manager->pointStart);
  EXPECT_EQ(manager->pointStart, glm::vec3(0, 0, 0));
  EXPECT_GT(manager->pointEnd.z, 1000.0f);
  EXPECT_FALSE(manager->Player->IsPlay);
  EXPECT_EQ(manager->Player->bricks.size(), 6u);  // one list per column base
}

TEST(GameTools, DefaultsOnAFirstLaunch) {
  GameWorld world;
  EXPECT_EQ(GameTools::Coin, 0);
  EXPECT_EQ(GameTools::Level, 1);
  EXPECT_EQ(GameTools::GoldIncomeLevel, 1);
  EXPECT_EQ(GameTools::GoldIncomeCoin, 200);
  EXPECT_EQ(GameTools::GetCoinMultiple, 0.0f);
  EXPECT_EQ(GameTools::InitialBrickLevel, 1);
  EXPECT_EQ(GameTools::InitialBrickCoin, 200);
}

TEST(GameTools, SetCoinRefusesANegativeBalance) {
  GameWorld world;
  struct Case {
    int balance, change;
    bool accepted;
    int after;
  };
  // 150 - 200 would be -50, so it is refused and 150 stays; landing exactly on 0 is allowed.
  // 2147483000 + 1000 passes the int maximum by 353, so the balance stops at 2147483647 and the
  // call still succeeds.
  for (const Case& c : {Case{150, -200, false, 150}, Case{150, -150, true, 0}, Case{150, 0, true, 150},
                        Case{0, 50, true, 50}, Case{2147483000, 1000, true, 2147483647}}) {
    GameTools::Coin = c.balance;
    // SetCoin takes a change to add, not the new balance.
    EXPECT_EQ(GameTools::SetCoin(c.change), c.accepted) << c.balance << " " << c.change;
    EXPECT_EQ(GameTools::Coin, c.after) << c.balance << " " << c.change;
  }
}

TEST(GameTools, ValuesSurviveARelaunchOnTheSameDataFolder) {
  testing_support::TempDir dir;
  {
    // The inner block ends this world before the second one opens the same folder.
    GameWorld world(engine::Settings::Open(dir.Path()));
    GameTools::Coin = 450;
    GameTools::Level = 7;
    GameTools::GoldIncomeLevel = 3;
    GameTools::GoldIncomeCoin = 260;
    GameTools::GetCoinMultiple = 0.05f;
    GameTools::InitialBrickLevel = 4;
    GameTools::InitialBrickCoin = 290;
  }
  GameWorld world(engine::Settings::Open(dir.Path()));
  EXPECT_EQ(GameTools::Coin, 450);
  EXPECT_EQ(GameTools::Level, 7);
  EXPECT_EQ(GameTools::GoldIncomeLevel, 3);
  EXPECT_EQ(GameTools::GoldIncomeCoin, 260);
  // Exact equality: the stored float must come back without rounding.
  EXPECT_EQ(GameTools::GetCoinMultiple, 0.05f);
  EXPECT_EQ(GameTools::InitialBrickLevel, 4);
  EXPECT_EQ(GameTools::InitialBrickCoin, 290);
}
