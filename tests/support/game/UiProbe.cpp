#include "tests/support/game/UiProbe.h"

#include <stdexcept>
#include <string>

#include "game/ui/GlobalCanvas.h"
#include "tests/support/ScriptedPointer.h"

namespace testing_support {

void ClickButton(GameWorld& world, UIBase& screen, const char* path) {
  engine::Transform* widget = screen.GetTransform().Find(path);
  if (!widget) throw std::runtime_error(std::string("no widget ") + path);
  ScriptedPointer finger;
  finger.Press(GlobalCanvas::Instance()->WidgetScreenCenter(widget->Object()));
  world.Frame();
  finger.Release();
  world.Frame();
}

}  // namespace testing_support
