/*
 * Sizes a Bullet sphere shape to follow its object's world scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/physics/detail/BulletBridge.h"

namespace engine {

SphereCollider::SphereCollider(float radius, ColliderSettings settings)
    : Collider(settings, std::make_unique<btSphereShape>(radius)), radius_(radius) {}

void SphereCollider::ApplyScale(glm::vec3 worldScale) {
  // The 1e-4 floor keeps the scale above zero; (2, 3, 1) gives 3.
  const float scale = std::max({worldScale.x, worldScale.y, worldScale.z, 1e-4f});
  Shape().setLocalScaling(btVector3(scale, scale, scale));
}

}  // namespace engine
