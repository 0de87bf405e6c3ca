/*
 * Builds a silent, fixed-seed session from what a test supplies and drives it through the
 * session's own frame loop. Boot has to come before frames that need the main scene.
 */
#include "tests/support/game/GameWorld.h"

#include <stdexcept>
#include <utility>

namespace testing_support {
namespace {

GameSessionOptions WorldOptions(std::unique_ptr<engine::Settings> settings, std::filesystem::path assets,
                                std::unique_ptr<platform::adsdk::MediationSdk> ads) {
  GameSessionOptions options;
  options.assetsDir = std::move(assets);
  options.seed = GameWorld::kSeed;
  options.silentAudio = true;
  options.settings = std::move(settings);
  options.ads = std::move(ads);
  return options;
}

}  // namespace

// The null `ads` leaves the choice of ad SDK to the session.
GameWorld::GameWorld(std::unique_ptr<engine::Settings> store, std::filesystem::path assets)
    : session(WorldOptions(std::move(store), std::move(assets), nullptr)) {}

GameWorld::GameWorld(std::unique_ptr<engine::Settings> store, std::unique_ptr<platform::adsdk::MediationSdk> ads)
    : session(WorldOptions(std::move(store), {}, std::move(ads))) {}

// Bypasses WorldOptions, so neither kSeed nor silent audio is applied here.
GameWorld::GameWorld(GameSessionOptions options) : session(std::move(options)) {}

void GameWorld::Boot() {
  // Throws instead of returning false, so a test cannot carry on without its scene.
  if (!session.Boot()) throw std::runtime_error("Scenes/Main did not load");
  Frame();
}

void GameWorld::Simulate(float seconds, float dt) { loop.RunSeconds(seconds, dt); }

}  // namespace testing_support
