/*
 * Registers a collider with its scene's PhysicsWorld on enable and takes it out on disable or
 * destruction, whichever comes first.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletBridge.h"

namespace engine {

Collider::Collider(ColliderSettings settings, std::unique_ptr<btConvexShape> shape)
    : Component(kKind), settings_(settings), shape_(std::move(shape)) {}

Collider::~Collider() {
  // The derived part is already gone, so ApplyScale must not run on this collider: the world
  // unlists it before rebuilding its body.
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::Of(GetScene());
  if (world) {
    world->AddCollider(*this);
  } else if (!warnedNoWorld_) {
    warnedNoWorld_ = true;
    Log::Error("physics: \"" + Object().Name() +
               "\" has a collider but its scene has no PhysicsWorld; add one before the collider");
  }
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine
