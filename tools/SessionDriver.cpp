#include "tools/SessionDriver.h"

#include <cstdio>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/settings/Settings.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "platform/adsdk/LocalAdNetwork.h"

GameSessionOptions PictureSessionOptions(const std::filesystem::path& data, int width, int height,
                                         const std::string& assets, const std::string& language) {
  GameSessionOptions options;
  options.assetsDir = assets;
  options.language = language;
  options.screenWidth = width;
  options.screenHeight = height;
  std::filesystem::remove_all(data);
  options.settings = engine::Settings::Open(data);
  options.seed = 1;
  options.silentAudio = true;
  platform::adsdk::LocalNetworkSettings noAds;
  noAds.fill_rate = 0.0f;
  options.ads = std::make_unique<platform::adsdk::LocalAdNetwork>(noAds, 1);
  return options;
}

bool SessionDriver::Wait(float seconds) {
  const double until = engine::Time::SinceStart() + seconds;
  while (engine::Time::SinceStart() < until)
    if (!session_.RunFrame(kFrame)) return false;
  return true;
}

bool SessionDriver::Tap(const char* screen, const char* path) {
  auto& screens = GlobalCanvas::Instance()->Screens;
  const auto found = screens.find(screen);
  engine::Transform* widget = found == screens.end() ? nullptr : found->second->GetTransform().Find(path);
  if (!widget) {
    std::fprintf(stderr, "%s: no %s/%s to tap\n", tool_, screen, path);
    return false;
  }
  const glm::vec2 at = GlobalCanvas::Instance()->WidgetScreenCenter(widget->Object());
  engine::Pointer::Queue({engine::PointerEvent::Kind::Down, at});
  engine::Pointer::Queue({engine::PointerEvent::Kind::Up, at});
  return session_.RunFrame(kFrame);
}

bool SessionDriver::Shown(const char* screen) {
  const auto& screens = GlobalCanvas::Instance()->Screens;
  const auto it = screens.find(screen);
  return it != screens.end() && it->second->Object().ActiveSelf();
}

void SessionDriver::PutBeforeTheFinish(int bricks, float distance) {
  SceneManger* manager = SceneManger::Instance();
  manager->RenItem();
  Car().AddBrick(bricks - Car().BrickSum);
  Car().GetTransform().SetPosition(manager->pointEnd - glm::vec3(0, 0, distance));
}

Player& SessionDriver::Car() { return *SceneManger::Instance()->Player; }
