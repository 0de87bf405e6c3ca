#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/game/GameWorld.h"
#include "tests/support/game/UiProbe.h"

using testing_support::GameWorld;

namespace {

// Every picture and text that shows lies on the screen (1 pixel of slack): the screens, the
// banner and the ads, all under the canvas root. Backdrops stretched over the whole screen
// (anchored to its corners) may reach past it.
void ExpectWhole(GameWorld& world, const std::string& where) {
  engine::SceneObject& root = GlobalCanvas::Instance()->GetUILayer(UILayer::Middle)->Parent()->Object();
  engine::UiSystem::Of(world.scene).Layout();
  const engine::Camera* camera = GlobalCanvas::Instance()->UICamera;
  const glm::vec2 size(engine::Screen::Size());
  int checked = 0;
  std::vector<engine::SceneObject*> pending{&root};
  while (!pending.empty()) {
    engine::SceneObject* o = pending.back();
    pending.pop_back();
    if (!o->ActiveSelf()) continue;
    for (const auto& child : o->Children()) pending.push_back(child.get());
    if (!o->GetComponent<engine::Image>() && !o->GetComponent<engine::TextLabel>()) continue;
    const auto* rect = o->GetComponent<engine::RectTransform>();
    if (rect && rect->AnchorMin() == glm::vec2(0.0f) && rect->AnchorMax() == glm::vec2(1.0f)) continue;
    const engine::RectTransform::Rect r = engine::RectTransform::RectOf(*o);
    for (glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)}) {
      const glm::vec3 world = o->GetTransform().TransformPoint({corner, 0.0f});
      const glm::vec2 p = camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(world);
      EXPECT_TRUE(p.x >= -1 && p.y >= -1 && p.x <= size.x + 1 && p.y <= size.y + 1)
          << where << ": \"" << o->Name() << "\" reaches (" << p.x << ", " << p.y << ") off a " << size.x << "x"
          << size.y << " screen";
    }
    ++checked;
  }
  EXPECT_GT(checked, 3) << where;
}

bool Shows(const char* screen) {
  UIBase* ui = GlobalCanvas::Instance()->FindUI<UIBase>(screen, UILayer::Middle);
  return ui && ui->Object().ActiveInHierarchy();
}

}  // namespace

// Phones held upright (9:21 to 9:16) and desktop windows and screens on their side (16:9 to 21:9):
// the boot, main and continue screens and the banner keep every part on screen, from the start
// and after the window is resized under them.
TEST(ScreenShapes, EveryScreenIsWholeAtEveryShapeAndAfterAResize) {
  const std::vector<glm::ivec2> shapes = {{450, 1050}, {540, 960}, {1000, 560}, {1920, 1080}, {2520, 1080}};
  for (glm::ivec2 shape : shapes) {
    const std::string at = std::to_string(shape.x) + "x" + std::to_string(shape.y);
    GameWorld world;
    // The null renderer places the canvases for the screen's size every frame, as drawing does.
    world.session.AttachRenderer();
    engine::Screen::SetSize(shape.x, shape.y);
    world.Boot();
    world.Simulate(0.5f);
    ASSERT_TRUE(Shows("BootScreenUI"));
    ExpectWhole(world, "boot at " + at);
    world.Simulate(3.5f);
    ASSERT_TRUE(Shows("MainUI"));
    ExpectWhole(world, "main at " + at);

    // Turned on its side (or back upright), with the main screen open.
    engine::Screen::SetSize(shape.y, shape.x);
    world.Frame();
    const std::string turned = std::to_string(shape.y) + "x" + std::to_string(shape.x);
    ExpectWhole(world, "main after a resize from " + at + " to " + turned);

    testing_support::ClickButton(world, *GlobalCanvas::Instance()->FindUI<UIBase>("MainUI", UILayer::Middle),
                                 "PlayBut");
    Player* car = SceneManger::Instance()->Player;
    car->AddBrick(-car->BrickSum);
    world.Simulate(1.2f);
    ASSERT_TRUE(Shows("ContinueUI"));
    ExpectWhole(world, "continue at " + turned);
  }
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

namespace {

struct Box {
  glm::vec2 min{1e9f}, max{-1e9f};
  void Add(glm::vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool Meets(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

// The rectangle of `o` on the screen, seen through `camera` (pixels).
Box OnScreen(const engine::SceneObject& o, const engine::Camera& camera) {
  const engine::RectTransform::Rect r = engine::RectTransform::RectOf(o);
  Box box;
  for (glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)})
    box.Add(glm::vec2(camera.WorldToScreenPoint(o.GetTransform().TransformPoint({corner, 0.0f}))));
  return box;
}

}  // namespace

// On the main screen the count over the car stays clear of the play button and the upgrade
// cards, on phones from 9:21 to desktop windows of 21:9 and for any starting stack.
TEST(ScreenShapes, TheCountNeverMeetsPlayOrTheCards) {
  const std::vector<glm::ivec2> shapes = {{450, 1050}, {540, 960}, {1080, 2340}, {1000, 560}, {2520, 1080}};
  GameWorld world;
  world.session.AttachRenderer();
  world.Boot();
  world.Simulate(3.8f);
  ASSERT_TRUE(Shows("MainUI"));
  UIBase& main = *GlobalCanvas::Instance()->FindUI<UIBase>("MainUI", UILayer::Middle);
  Player* car = SceneManger::Instance()->Player;
  const engine::Camera& ui = *GlobalCanvas::Instance()->UICamera;
  const auto& eye = *dynamic_cast<engine::Camera*>(world.scene.MainCamera());
  for (glm::ivec2 shape : shapes)
    for (int stack : {1, 30, 150, 400, 2000}) {
      const std::string at =
          std::to_string(shape.x) + "x" + std::to_string(shape.y) + " with " + std::to_string(stack) + " bricks";
      engine::Screen::SetSize(shape.x, shape.y);
      car->AddBrick(stack - car->BrickSum);
      world.Simulate(0.6f);
      const Box pill = OnScreen(car->BrickText->GetTransform().Parent()->Object(), eye);
      for (const char* piece : {"PlayBut", "GoldIncome", "InitialBrick"})
        EXPECT_FALSE(pill.Meets(OnScreen(main.GetTransform().Find(piece)->Object(), ui))) << at << ": " << piece;
    }
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}
