#include "tests/support/game/UiProbe.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/canvas/GlobalCanvas.h"
#include "tests/support/ScriptedPointer.h"

namespace testing_support {

void Tap(GameWorld& world, const engine::SceneObject& widget) {
  ScriptedPointer finger;
  finger.Press(GlobalCanvas::Instance()->WidgetScreenCenter(widget));
  world.Frame();
  finger.Release();
  world.Frame();
}

void ClickButton(GameWorld& world, UIBase& screen, const char* path) {
  engine::Transform* widget = screen.GetTransform().Find(path);
  if (!widget) throw std::runtime_error(std::string("no widget ") + path);
  Tap(world, widget->Object());
}

}  // namespace testing_support
