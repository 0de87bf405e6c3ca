#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletBridge.h"

namespace engine {

namespace {

// Bullet's damping d keeps (1 − d)^t of the velocity after t seconds; the
// drag we expose divides it by (1 + drag × step) every step.
float DampingFor(float drag) {
  const float step = PhysicsWorld::kStep;
  return 1.0f - std::pow(1.0f + drag * step, -1.0f / step);
}

// Room for the constraints that hold a body, made with it: a brick on the
// stack has its own pivot and the next brick's and joins a column again and
// again; Bullet would grow its lists the first time a brick sits in the middle.
class HeldBody : public btRigidBody {
 public:
  static constexpr int kConstraintRoom = 4;
  explicit HeldBody(const btRigidBodyConstructionInfo& info) : btRigidBody(info) {
    m_objectsWithoutCollisionCheck.reserve(kConstraintRoom);
    // The list of constraints is Bullet's own: it grows to room for four and
    // keeps it when they go.
    btRigidBody& fixed = btTypedConstraint::getFixedBody();
    const btVector3 origin(0, 0, 0);
    btPoint2PointConstraint room[kConstraintRoom] = {{*this, fixed, origin, origin},
                                                     {*this, fixed, origin, origin},
                                                     {*this, fixed, origin, origin},
                                                     {*this, fixed, origin, origin}};
    for (btPoint2PointConstraint& c : room) addConstraintRef(&c);
    for (btPoint2PointConstraint& c : room) removeConstraintRef(&c);
  }
};

}  // namespace

btCollisionShape& RigidBody::NoShape() {
  static btEmptyShape shape;
  return shape;
}

RigidBody::RigidBody(RigidBodySettings settings) : Component(kKind), settings_(settings) {
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &NoShape());
  body_ = std::make_unique<HeldBody>(info);
  body_->setUserPointer(this);
  body_->setUserIndex(kBodyObject);
  body_->setUserIndex2(-1);
  body_->setDamping(DampingFor(settings_.drag), DampingFor(settings_.angularDrag));
  auto factor = [](glm::bvec3 frozen) {
    return btVector3(frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f);
  };
  body_->setLinearFactor(factor(settings_.freezePosition));
  body_->setAngularFactor(factor(settings_.freezeRotation));
  // Bullet works out the spin's gyroscopic impulse for every body; one that cannot turn has none.
  if (glm::all(settings_.freezeRotation))
    body_->setFlags(body_->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  ApplyMass();
}

RigidBody::~RigidBody() {
  if (world_) world_->RemoveBody(*this);
}

void RigidBody::ApplyMass() {
  if (settings_.kinematic) {
    body_->setMassProps(0.0f, btVector3(0, 0, 0));
    // Bullet marks a body of mass 0 static, and a body added to the world as static stays out of
    // its moving set for good: one that started kinematic would never move once made dynamic.
    body_->setCollisionFlags((body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
    // Kinematic bodies never sleep: Bullet derives their velocity from how
    // they were moved, and a sleeping one would stop waking what it pushes.
    body_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body_->getCollisionShape();
    if (shape == &NoShape())
      inertia = btVector3(1, 1, 1) * (settings_.mass / 6.0f);  // a unit cube's
    else
      shape->calculateLocalInertia(settings_.mass, inertia);
    body_->setMassProps(settings_.mass, inertia);
    body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->forceActivationState(ACTIVE_TAG);
  }
  body_->updateInertiaTensor();
}

void RigidBody::SetKinematic(bool kinematic) {
  if (settings_.kinematic == kinematic) return;
  settings_.kinematic = kinematic;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  if (world_ && (added_ || hanging_))
    world_->SwitchKind(*this);
  else
    ApplyMass();
}

glm::vec3 RigidBody::Velocity() const { return ToGlm(body_->getLinearVelocity()); }

void RigidBody::SetVelocity(glm::vec3 velocity) {
  if (settings_.kinematic) return;
  // Bullet keeps frozen axes out of forces and impulses but not out of a set velocity.
  body_->setLinearVelocity(ToBullet(velocity) * body_->getLinearFactor());
  if (velocity != glm::vec3(0.0f)) body_->activate();
}

void RigidBody::AddImpulse(glm::vec3 impulse) {
  if (settings_.kinematic) return;
  body_->applyCentralImpulse(ToBullet(impulse));
  body_->activate();
}

void RigidBody::MovePosition(glm::vec3 worldPosition) {
  GetTransform().SetPosition(worldPosition);
  moveRequested_ = true;
}

void RigidBody::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::Of(GetScene());
  if (world) {
    world->AddBody(*this);
  } else if (!warnedNoWorld_) {
    warnedNoWorld_ = true;
    Log::Error("physics: \"" + Object().Name() +
               "\" has a RigidBody but its scene has no PhysicsWorld; add one before the body");
  }
}

void RigidBody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

}  // namespace engine
