#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` (local units, > 0); a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, ColliderSettings settings = {});
  float Radius() const { return radius_; }

 protected:
  void ApplyScale(glm::vec3 worldScale) override;

 private:
  float radius_;
};

}  // namespace engine
