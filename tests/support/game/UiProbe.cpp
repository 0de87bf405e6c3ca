#include "tests/support/game/UiProbe.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/level/EndSceneItem.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/ScriptedPointer.h"

namespace testing_support {

void Tap(GameWorld& world, const engine::SceneObject& widget) {
  // Constructing the finger resets the shared pointer, dropping any press an earlier step left
  // held.
  ScriptedPointer finger;
  finger.Press(GlobalCanvas::Instance()->WidgetScreenCenter(widget));
  // This frame consumes the press before the release is queued.
  world.Frame();
  finger.Release();
  world.Frame();
}

void ClickButton(GameWorld& world, UIBase& screen, const char* path) {
  engine::Transform* widget = screen.GetTransform().Find(path);
  if (!widget) throw std::runtime_error(std::string("no widget ") + path);
  Tap(world, widget->Object());
}

void EndTheRun(GameWorld& world, int n) {
  SceneManger* manager = SceneManger::Instance();
  manager->Player->IsPlay = false;
  world.Frame();
  EndSceneItem* tile = nullptr;
  if (n) {
    engine::SceneObject* zone = world.scene.Find("EndScene");
    tile = zone->GetTransform().Child(n - 1)->Object().GetComponent<EndSceneItem>();
    tile->Object().GetComponent<engine::Collider>()->SetEnabled(false);
  }
  manager->EndValue(tile);
  manager->OpenEndUI();  // the screen reads the tile before the run's end clears it
}

}  // namespace testing_support
