/*
 * Checks what the game holds before play begins: singletons made on demand, the language they pick
 * up, the car's place after Boot(), and stored progress when it is new, damaged or reopened.
 * GameTools members read like plain variables but go through the current engine::Settings, so
 * whichever store is current decides what they return. Singletons and the language override are
 * shared by the process, which is why some tests reset them by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

#include "engine/core/SystemLanguage.h"
#include "game/core/GameTools.h"
#include "game/host/BrinGameManager.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

// Instance() makes the object on first use and names it "Singleton" plus the type's name. A frame
// runs between Destroy and the next Instance(), so asking again within the same frame is not
// covered here.
TEST(SingleMono, SameInstanceUntilItsObjectIsDestroyedThenAFreshOne) {
  GameWorld world;
  SceneManger* first = SceneManger::Instance();
  EXPECT_EQ(SceneManger::Instance(), first);
  EXPECT_EQ(first->Object().Name(), "SingletonSceneManger");
  // A mark on the old object. Comparing addresses would prove nothing, as the new object may be
  // allocated where the old one was.
  first->BrickMax = 42;

  world.scene.Destroy(first->Object());
  world.Frame();
  SceneManger* fresh = SceneManger::Instance();
  EXPECT_EQ(fresh->Object().Name(), "SingletonSceneManger");
  EXPECT_EQ(fresh->BrickMax, 0);  // default fields, not the old object's
  EXPECT_EQ(world.scene.Find("SingletonSceneManger"), &fresh->Object());
}

// Adding the component by hand does not register it: code that goes through Instance() will not
// see the fields set on a placed one.
TEST(SingleMono, AHandPlacedComponentIsNotTheInstance) {
  GameWorld world;
  auto& placed = world.scene.CreateObject("Placed").AddComponent<SceneManger>();
  EXPECT_NE(SceneManger::Instance(), &placed);
}

// The match is case-sensitive: "chinese" gets "_en" where "Chinese" gets "_cn".
TEST(BrinGameManager, LanguageTable) {
  struct Case {
    const char* language;
    bool chinese;
    const char* suffix;
  };
  for (const Case& c :
       {Case{"ChineseSimplified", true, "_cn"}, Case{"ChineseTraditional", true, "_cn"}, Case{"Chinese", true, "_cn"},
        Case{"Japanese", false, "_en"}, Case{"English", false, "_en"}, Case{"chinese", false, "_en"}}) {
    engine::OverrideSystemLanguage(c.language);
    // The override comes first and the old instance goes second, so that the next Instance() is
    // built under the new language. An instance kept from the case before could still hold that
    // case's answer.
    BrinGameManager::DestroyInstance();
    EXPECT_EQ(BrinGameManager::Instance()->IsChineseLanguage, c.chinese) << c.language;
    EXPECT_EQ(BrinGameManager::Instance()->LanguageImageID, c.suffix) << c.language;
  }
  engine::OverrideSystemLanguage("");
  // Drops the instance built for the last case, so that later tests in this process do not inherit
  // its language.
  BrinGameManager::DestroyInstance();
}

// Both "_" and "-" separate the parts, and an encoding such as ".UTF-8" is ignored. A script tag
// counts as well as a region: "zh-Hant-HK" is traditional, while a bare "zh" stays plain
// "Chinese".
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
  // Asserted, not expected: the lines below dereference it.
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

// A change that would leave less than zero is refused whole and the balance stays; exactly zero is
// allowed. A sum too big for an int is accepted but held at the maximum: 2147483000 + 1000 passes
// 2147483647 by 353, so it stops there.
TEST(GameTools, SetCoinRefusesANegativeBalance) {
  GameWorld world;
  struct Case {
    int balance, change;
    bool accepted;
    int after;
  };
  for (const Case& c : {Case{150, -200, false, 150}, Case{150, -150, true, 0}, Case{150, 0, true, 150},
                        Case{0, 50, true, 50}, Case{2147483000, 1000, true, 2147483647}}) {
    GameTools::Coin = c.balance;
    EXPECT_EQ(GameTools::SetCoin(c.change), c.accepted) << c.balance << " " << c.change;
    EXPECT_EQ(GameTools::Coin, c.after) << c.balance << " " << c.change;
  }
}

// A hand-edited or damaged store: each value the game never writes reads as the nearest one it
// does, with one error line naming the key however often it is read.
TEST(GameTools, ValuesTheGameNeverWritesReadAsTheNearestValidOne) {
  GameWorld world;
  // The world's own store, kept so that each case can put it back.
  engine::Settings& store = engine::Settings::Current();
  struct Case {
    const char* key;
    std::function<void()> store;
    std::function<double()> read;
    double expected;
    // The text expected after "progress: "; it may be just the beginning of the message, since the
    // check searches for it.
    const char* line;
  };
  // Read as double, which holds an int or a float exactly, so one Case type serves both kinds of
  // key.
  const auto coin = [] { return double(GameTools::Coin); };
  const auto bricks = [] { return double(GameTools::InitialBrickLevel); };
  const auto multiple = [] { return double(GameTools::GetCoinMultiple); };
  // A float under an int key is rounded, not cut: 3.7 reads as 4. An int under a float key keeps
  // its value, 2 as 2.0, but is still reported.
  const Case cases[] = {
      {"Coin", [] { engine::Settings::Current().SetInt("Coin", -10); }, coin, 0,
       "\"Coin\" holds -10, which the game never stores; reading it as 0"},
      {"InitialBrickLevel", [] { engine::Settings::Current().SetInt("InitialBrickLevel", -10); }, bricks, 1,
       "\"InitialBrickLevel\" holds -10, which the game never stores; reading it as 1"},
      {"Level", [] { engine::Settings::Current().SetFloat("Level", 3.7f); }, [] { return double(GameTools::Level); }, 4,
       "\"Level\" holds the float 3.700000, which the game never stores; reading it as 4"},
      {"GoldIncomeCoin", [] { engine::Settings::Current().SetInt("GoldIncomeCoin", -500); },
       [] { return double(GameTools::GoldIncomeCoin); }, 200, "\"GoldIncomeCoin\" holds -500"},
      {"GetCoinMultiple",
       [] { engine::Settings::Current().SetFloat("GetCoinMultiple", std::numeric_limits<float>::infinity()); },
       multiple, 1.0e6, "\"GetCoinMultiple\" holds inf, which the game never stores; reading it as 1000000.000000"},
      {"GetCoinMultiple as an int", [] { engine::Settings::Current().SetInt("GetCoinMultiple", 2); }, multiple, 2.0,
       "\"GetCoinMultiple\" holds the int 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto fresh = engine::Settings::InMemory();
    engine::Settings::SetCurrent(fresh.get());
    c.store();
    // Capturing starts after the bad value is written, so the single line counted below comes from
    // the three reads.
    engine::LogCapture log;
    for (int read = 0; read < 3; ++read) EXPECT_EQ(c.read(), c.expected);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("progress: " + std::string(c.line)), std::string::npos) << log.Lines()[0].text;
    // SetCurrent was given a raw pointer and `fresh` dies at the end of this turn, so the world's
    // store must be current again before that.
    engine::Settings::SetCurrent(&store);
  }
  // What the game writes reads back unchanged and quietly.
  engine::LogCapture log;
  GameTools::Coin = 0;
  // The sum is stored and compared as the same float expression, so exact equality holds only if
  // the store does not round it.
  GameTools::GetCoinMultiple = 0.05f + 0.05f;
  EXPECT_EQ(GameTools::Coin, 0);
  EXPECT_EQ(GameTools::GetCoinMultiple, 0.05f + 0.05f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(GameTools, ValuesSurviveARelaunchOnTheSameDataFolder) {
  testing_support::TempDir dir;
  {
    // The block ends this world before the next one opens the folder, which is what makes it a
    // relaunch. Each value below differs from its first-launch default, so one that was lost would
    // show.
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
  EXPECT_EQ(GameTools::GetCoinMultiple, 0.05f);
  EXPECT_EQ(GameTools::InitialBrickLevel, 4);
  EXPECT_EQ(GameTools::InitialBrickCoin, 290);
}
