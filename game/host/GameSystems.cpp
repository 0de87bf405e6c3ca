/*
 * Gives a bare scene its input, physics and tween machinery, reading the collision layers before
 * the systems and any object that names a layer exist.
 */
#include "game/host/GameSystems.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/input/Pointer.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/UiSystem.h"

void AddGameSystems(engine::Scene& scene) {
  engine::CollisionLayers::Load("Data/PhysicsLayers");
  scene.AddSystem(std::make_unique<engine::PointerInput>());
  engine::UiSystem::Of(scene);
  scene.AddSystem(std::make_unique<engine::PhysicsWorld>());
  engine::TweenRunner::Of(scene);
}
