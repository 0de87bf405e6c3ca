#include "tests/support/game/GameWorld.h"

#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "game/app/BrinGameManager.h"
#include "game/app/GameComponents.h"
#include "game/app/GameSystems.h"
#include "game/app/VibrateController.h"
#include "game/level/ObjectPool.h"
#include "game/services/PlatformServices.h"
#include "game/services/RemoteConfigManager.h"

namespace testing_support {
namespace {

// Plain singletons outlive a test's scene; each world starts them afresh.
void ResetSingletons() {
  StopPlatformServices();
  RemoteConfigManager::ResetForTests();
  BrinGameManager::ResetForTests();
  ObjectPool::ResetForTests();
  VibrateController::ResetForTests();
}

}  // namespace

GameWorld::GameWorld(std::unique_ptr<engine::Settings> store) : settings(std::move(store)) {
  engine::Settings::SetCurrent(settings.get());
  engine::Time::Reset();
  engine::Random::Seed(12345);
  engine::Pointer::Reset();
  engine::AudioDevice::Open(engine::AudioOutput::Silent);
  ResetSingletons();
  RegisterAllComponents();
  AddGameSystems(scene);
}

GameWorld::~GameWorld() { ResetSingletons(); }

void GameWorld::Boot() {
  const engine::SceneFile* main = engine::Resources::LoadScene("Scenes/Main");
  if (!main) throw std::runtime_error("Scenes/Main did not load");
  main->Instantiate(scene);
  Frame();
}

void GameWorld::Simulate(float seconds, float dt) { loop.RunSeconds(seconds, dt); }

}  // namespace testing_support
