#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/detail/BulletBridge.h"

namespace engine {

BoxCollider::BoxCollider(glm::vec3 size, ColliderSettings settings)
    : Collider(settings, std::make_unique<btBoxShape>(ToBullet(size * 0.5f))), size_(size) {}

void BoxCollider::ApplyScale(glm::vec3 worldScale) {
  // A zero scale would turn Bullet's box inside out.
  const glm::vec3 scale = glm::max(worldScale, glm::vec3(1e-4f));
  auto& box = static_cast<btBoxShape&>(Shape());
  box.setLocalScaling(ToBullet(scale));
  // Bullet keeps its margin inside the box; a thin box needs a thinner one.
  const glm::vec3 half = size_ * 0.5f * scale;
  box.setMargin(std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z})));
}

}  // namespace engine
