/*
 * Checks that the game speaks the device's language. One test boots the game under a Chinese and a
 * Japanese device and compares labels and the title picture on the main screen; the other reads
 * the string table directly and asks for a text in both languages under every key.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/StringTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SystemLanguage.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

// Takes the first label on the object or below it. A wrong path gives a message naming it, so the
// comparison fails readably instead of crashing.
std::string Text(UIBase& screen, const char* path) {
  engine::Transform* t = screen.GetTransform().Find(path);
  auto* label = t ? t->Object().GetComponentInChildren<engine::TextLabel>() : nullptr;
  return label ? label->Text() : "<no label at " + std::string(path) + ">";
}

// Looks at the object itself, not its children, and gives an empty path if there is no image.
std::string SpritePath(UIBase& screen, const char* path) {
  engine::Transform* t = screen.GetTransform().Find(path);
  auto* image = t ? t->Object().GetComponent<engine::Image>() : nullptr;
  return image ? image->GetSprite().Path() : "";
}

}  // namespace

// The device's language decides every text and every picture with words: the main screen as a
// Chinese and an English player first see it.
TEST(Languages, TheMainScreenSpeaksTheDevicesLanguage) {
  struct Case {
    const char* device;
    const char* play;
    const char* level;
    const char* upgrade;
    const char* title;
  };
  // Japanese has no texts of its own, so it stands for every device that falls back to English.
  for (const Case& c : {Case{"ChineseTraditional", "开始", "关卡", "1级", "Sprite/Title_cn"},
                        Case{"Japanese", "PLAY", "LEVEL", "LV.1", "Sprite/Title_en"}}) {
    SCOPED_TRACE(c.device);
    GameWorld world;
    // Set before the boot, so the screens are built with this language.
    engine::OverrideSystemLanguage(c.device);
    world.Boot();
    world.Simulate(4.0f);
    UIBase* main = GlobalCanvas::Instance()->FindUI<UIBase>("MainUI", UILayer::Middle);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Text(*main, "PlayBut/Label"), c.play);
    EXPECT_EQ(Text(*main, "Level/Caption"), c.level);
    EXPECT_EQ(Text(*main, "GoldIncome/Level"), c.upgrade);
    EXPECT_EQ(SpritePath(*main, "Title"), c.title);
  }
}

// A text without its Chinese would show English to a Chinese player without a word said.
TEST(Languages, EveryTextOfTheTableHasBothLanguages) {
  const nlohmann::json* table = engine::Resources::LoadJson(engine::StringTable::kPath);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->contains("strings"));
  int keys = 0;
  for (const auto& [key, texts] : (*table)["strings"].items()) {
    ++keys;
    for (const char* language : {"en", "zh"}) {
      ASSERT_TRUE(texts.contains(language) && texts[language].is_string()) << key << " lacks " << language;
      EXPECT_FALSE(texts[language].get<std::string>().empty()) << key << " in " << language;
    }
  }
  // Guards against an empty table, for which the loop above would check nothing and pass.
  EXPECT_GT(keys, 10);
}
