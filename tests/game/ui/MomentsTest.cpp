#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/Pointer.h"
#include "engine/render/Screen.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/GameTools.h"
#include "game/level/EndSceneItem.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/FloatingNumbers.h"
#include "game/ui/RunHUD.h"
#include "platform/adsdk/RecordingAdSdk.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using testing_support::GameWorld;

namespace {

UIBase& Screen(const char* name) { return *GlobalCanvas::Instance()->FindUI<UIBase>(name, UILayer::Middle); }
bool Shown(const char* name) {
  const auto& screens = GlobalCanvas::Instance()->Screens;
  const auto it = screens.find(name);
  return it != screens.end() && it->second->Object().ActiveSelf();
}
engine::SceneObject* Widget(const char* screen, const char* path) {
  engine::Transform* t = Screen(screen).GetTransform().Find(path);
  return t ? &t->Object() : nullptr;
}
engine::TextLabel& Label(const char* screen, const char* path) {
  return *Widget(screen, path)->GetComponent<engine::TextLabel>();
}

// Booted with no ads, to the main screen; then a run started with the play button.
struct Moments : ::testing::Test {
  Moments() : world(engine::Settings::InMemory(), std::make_unique<platform::adsdk::RecordingAdSdk>()) {
    world.Boot();
    world.Simulate(3.7f);
  }
  void Play() {
    testing_support::ClickButton(world, Screen("MainUI"), "PlayBut");
    ASSERT_TRUE(SceneManger::Instance()->Player->IsPlay);
  }
  void EndWith(int n) { testing_support::EndTheRun(world, n); }
  GameWorld world;
};

}  // namespace

// The floating number writes a change as the gate wrote it (divide's sign is drawn in its two spaces).
TEST(FloatingNumbers, OneOperatorStyleForEveryGate) {
  const struct {
    ItemEnum kind;
    int value;
    const char* text;
  } cases[] = {{ItemEnum::Add, 12, "+12"},
               {ItemEnum::Subtraction, 5, "-5"},
               {ItemEnum::Multiplication, 2, "X2"},
               {ItemEnum::Division, 2, "  2"},
               {ItemEnum::Subtraction, -2147483647 - 1, "--2147483648"}};
  for (const auto& c : cases) {
    char out[16];
    EXPECT_EQ(std::string(out, static_cast<size_t>(FloatingNumbers::Format(c.kind, c.value, out))), c.text);
  }
}

// Divide floats up as a gate shows it: the gates' sign drawn in the two spaces before the digits,
// and only for divide.
TEST_F(Moments, AFloatingDivideShowsTheGatesSignBeforeItsDigits) {
  Play();
  ASSERT_NE(RunHUD::Current(), nullptr);
  SceneManger::Instance()->GatePassed(ItemEnum::Division, 12, glm::vec4(1.0f, 0.4f, 0.25f, 1.0f));
  SceneManger::Instance()->GatePassed(ItemEnum::Add, 12, glm::vec4(0.25f, 0.8f, 1.0f, 1.0f));
  engine::Transform& floats = *RunHUD::Current()->GetTransform().Find("Floats");
  engine::Transform* divide = floats.Find("Float0");
  engine::Transform* add = floats.Find("Float1");
  ASSERT_TRUE(divide && add);
  auto& label = *divide->Object().GetComponent<engine::TextLabel>();
  EXPECT_EQ(label.Text(), "  12");
  engine::Transform* sign = divide->Find("Sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->Object().ActiveSelf());
  EXPECT_FALSE(add->Find("Sign")->Object().ActiveSelf());

  float digitsLeft = 1e9f;
  for (const engine::GlyphQuad& g : label.Glyphs())
    if (g.max.x > g.min.x) digitsLeft = std::min(digitsLeft, g.min.x);
  const auto& rect = *sign->Object().GetComponent<engine::RectTransform>();
  const float x = rect.AnchoredPosition().x, half = 0.5f * rect.SizeDelta().x;
  const float textLeft = -0.5f * label.Extent().width;
  EXPECT_LE(x + half, digitsLeft + 0.1f * half) << "the sign meets the digits";
  EXPECT_GE(x - half, textLeft - 0.25f * half) << "the sign sticks out before the label";
  EXPECT_NEAR(x, 0.5f * (textLeft + digitsLeft), 1.0f);
}

// The HUD comes with the run and goes with its end; the level it shows is the stored one.
TEST_F(Moments, TheRunHudComesWithTheRunAndGoesAtItsEnd) {
  EXPECT_EQ(RunHUD::Current(), nullptr);
  Play();
  ASSERT_NE(RunHUD::Current(), nullptr);
  EXPECT_EQ(Label("RunHUD", "Top/Level/Text").Text(), "LEVEL 1");
  EndWith(3);
  EXPECT_EQ(RunHUD::Current(), nullptr);
  EXPECT_TRUE(Shown("EndUI"));
}

// The pause button asks once; whoever runs the frames takes the request and pauses.
TEST_F(Moments, ThePauseButtonAsksForThePauseOnce) {
  Play();
  RunHUD* hud = RunHUD::Current();
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(hud->TakePauseRequest());
  testing_support::ClickButton(world, *hud, "PauseBut");
  EXPECT_TRUE(hud->TakePauseRequest());
  EXPECT_FALSE(hud->TakePauseRequest());
}

// On a player's first run the hand shows until the first sideways drag; later runs go without it.
TEST_F(Moments, TheSteeringHintShowsOnTheFirstRunUntilTheFirstDrag) {
  Play();
  RunHUD* hud = RunHUD::Current();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->HintShown());
  const glm::vec2 at = glm::vec2(engine::Screen::Size()) * 0.5f;
  engine::Pointer::Queue({engine::PointerEvent::Kind::Down, at});
  world.Frame();
  world.Frame();
  EXPECT_TRUE(hud->HintShown()) << "a finger held still is not a drag yet";
  engine::Pointer::Queue({engine::PointerEvent::Kind::Move, at + glm::vec2(30, 0)});
  world.Frame();
  engine::Pointer::Queue({engine::PointerEvent::Kind::Up, at + glm::vec2(30, 0)});
  world.Frame();
  EXPECT_FALSE(hud->HintShown());

  EndWith(2);
  testing_support::ClickButton(world, Screen("EndUI"), "But");
  ASSERT_EQ(static_cast<int>(GameTools::Level), 2);
  Play();
  EXPECT_FALSE(RunHUD::Current()->HintShown());
}

// The reward counts up on screen while the label the screen pays from holds the whole reward at
// every moment; COLLECT pays at once and the balance counts up to the stored value as coins land.
TEST_F(Moments, TheRewardAndTheBalanceCountUpWhileTheirLabelsStayExact) {
  Play();
  EndWith(10);
  EXPECT_EQ(Label("EndUI", "But/Label").Text(), "500");
  world.Frame();
  engine::SceneObject* counting = Widget("EndUI", "But/LabelCounting");
  ASSERT_NE(counting, nullptr);
  EXPECT_TRUE(counting->ActiveSelf());
  EXPECT_FALSE(Widget("EndUI", "But/Label")->ActiveSelf());
  EXPECT_LT(std::stoi(counting->GetComponent<engine::TextLabel>()->Text()), 500);
  world.Simulate(1.0f);
  EXPECT_FALSE(counting->ActiveSelf());
  EXPECT_TRUE(Widget("EndUI", "But/Label")->ActiveSelf());

  testing_support::ClickButton(world, Screen("EndUI"), "But");
  EXPECT_EQ(static_cast<int>(GameTools::Coin), 500);
  EXPECT_EQ(Label("MainUI", "Coin/Text").Text(), "500");
  engine::SceneObject* balance = Widget("MainUI", "Coin/TextCounting");
  ASSERT_NE(balance, nullptr);
  EXPECT_TRUE(balance->ActiveSelf());
  EXPECT_EQ(balance->GetComponent<engine::TextLabel>()->Text(), "0") << "the balance waits for the first coin";
  world.Simulate(2.0f);
  EXPECT_FALSE(balance->ActiveSelf());
  EXPECT_TRUE(Widget("MainUI", "Coin/Text")->ActiveSelf());
}

// The last tile gets its jackpot look; any other tile the winner's; no tile the miss's.
TEST_F(Moments, TheEndScreenHasAJackpotAWinAndAMissLook) {
  const struct {
    int tile;
    bool jackpot;
    const char* caption;
    const char* ribbon;
  } cases[] = {{10, true, "COLLECT", "Sprite/EndRibbon"},
               {4, false, "COLLECT", "Sprite/EndRibbon"},
               {0, false, "TRY AGAIN", "Sprite/EndRibbonMiss"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tile);
    Play();
    EndWith(c.tile);
    ASSERT_TRUE(Shown("EndUI"));
    EXPECT_EQ(Widget("EndUI", "Result/Reached/Jackpot")->ActiveSelf(), c.jackpot);
    EXPECT_EQ(Label("EndUI", "But/Caption").Text(), c.caption);
    EXPECT_EQ(Widget("EndUI", "Ribbon")->GetComponent<engine::Image>()->GetSprite().Path(), c.ribbon);
    testing_support::ClickButton(world, Screen("EndUI"), "But");
    world.Simulate(1.5f);
  }
}
