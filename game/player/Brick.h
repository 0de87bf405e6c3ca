#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint.h"

namespace engine {
class RigidBody;
}  // namespace engine

/// One brick: in the car's stack, laid as a slab of the bridge, or thrown at the
/// last tile. Pooled: set up once by InIt, hung by ToJoint, handed back by Recycle.
class Brick : public engine::Component {
 public:
  engine::RigidBody* MainRigidbody = nullptr;
  engine::HingeJoint* MainFixedJoint = nullptr;

  /// Takes the brick's body and joint; false (reported) when the template lacks one.
  bool InIt();
  /// Hangs the brick from `joint` (the brick below or a column base).
  void ToJoint(engine::RigidBody* joint);
  /// Resets the brick's physics and scale and returns it to the pool.
  void Recycle();
  /// Lays the brick as a floor slab at world `v3`; it goes back to the pool 1 s later.
  void ToFloored(glm::vec3 v3);
  /// Throws the brick off the car: free, unhinged, pushed forward the more the higher it was.
  void ToCast();
  /// A thrown brick comes back: a new hinge (mass scale 5), then the pool.
  void CastEnd();
  /// The hold: still, and within ±0.1 (x) / ±0.05 (z) of its anchor.
  void Update() override;
  /// The next brick made gets the first shade again (a new game).
  static void ResetShades() { made_ = 0; }

 private:
  static glm::vec4 OwnShade(glm::vec4 color);
  /// The slab's look drops into place with a small bounce (looks only).
  void DropSlab();
  static inline int made_ = 0;

  engine::Transform* BaseTranm = nullptr;
  bool IsJoint = false;
  glm::vec3 oldV3{1.0f};
  /// Drawn only while the brick lies as a slab: the stretch of road it lays (optional).
  engine::SceneObject* SlabLook = nullptr;
  glm::vec3 slabRest_{0.0f};  // the slab look's local position in the template
  float slabUnit_ = 1.0f;     // world units per local unit of the slab look, vertically
  /// The template's hinge, for the one a thrown brick gets back.
  engine::HingeJointSettings hingeSettings;
};
