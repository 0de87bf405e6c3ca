/*
 * Lists the joint with its scene's PhysicsWorld while enabled and records the body to hinge to;
 * the world builds the constraint.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletBridge.h"
#include "engine/physics/detail/ConstraintSlot.h"

namespace engine {

HingeJoint::HingeJoint(HingeJointSettings settings) : settings_(settings) {}

HingeJoint::~HingeJoint() {
  if (world_) world_->RemoveJoint(*this);
}

// The slot is kept after a disconnect, so it may be empty.
bool HingeJoint::IsConnected() const { return constraint_ && constraint_->Get(); }

void HingeJoint::SetConnectedBody(RigidBody* body) {
  connected_ = body;
  // Read by SyncJoints at the next step; setting the same body again still rebuilds the hinge and
  // its anchor.
  dirty_ = true;
}

void HingeJoint::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Of(GetScene())) world->AddJoint(*this);
  // Without a world the body on this object has already said so.
}

void HingeJoint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

}  // namespace engine
