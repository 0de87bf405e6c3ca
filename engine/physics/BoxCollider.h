#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (local units, each > 0) around the collider's centre.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(glm::vec3 size = glm::vec3(1.0f), ColliderSettings settings = {});
  glm::vec3 Size() const { return size_; }

 protected:
  void ApplyScale(glm::vec3 worldScale) override;

 private:
  glm::vec3 size_;
};

}  // namespace engine
