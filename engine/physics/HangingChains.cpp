#include "engine/physics/detail/HangingChains.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/ConstraintSlot.h"

namespace engine {

bool HangingChains::CanHang(const RigidBody& body) {
  const RigidBodySettings& s = body.Settings();
  return !s.kinematic && glm::all(s.freezeRotation) && !glm::any(s.freezePosition);
}

HangingChains::HangingChains() {
  rows_.reserve(512);
  path_.reserve(512);
}

void HangingChains::Unhang(RigidBody& body, btDiscreteDynamicsWorld& world) {
  if (!body.hanging_) return;
  body.hanging_ = false;
  world.addRigidBody(body.body_.get());
  body.added_ = true;
  body.body_->activate();
}

void HangingChains::Regroup(const std::vector<RigidBody*>& bodies, const std::vector<HingeJoint*>& joints,
                            btDiscreteDynamicsWorld& world) {
  using State = RigidBody::ChainState;
  for (RigidBody* b : bodies) {
    b->chainState_ = CanHang(*b) ? State::kOpen : State::kFree;
    b->hangsBy_ = nullptr;
  }
  // A body hangs by one pivot; on a second joint, or a full hinge, it is Bullet's.
  for (HingeJoint* j : joints) {
    if (!j->IsConnected()) continue;
    RigidBody& a = *j->constrainedA_;
    if (!j->pivotOnly_ || a.hangsBy_) a.chainState_ = State::kFree;
    a.hangsBy_ = j;
  }
  for (RigidBody* b : bodies)
    if (!b->hangsBy_) b->chainState_ = State::kFree;
  // Whatever is jointed to a body and does not hang keeps it in Bullet's world.
  for (HingeJoint* j : joints)
    if (j->IsConnected() && j->constrainedA_->chainState_ == State::kFree) j->constrainedB_->chainState_ = State::kFree;
  // Up each chain to a kinematic body (it hangs) or to a body that cannot hang
  // (it does not); then every body on the way takes the answer. The walk is
  // bounded, so a loop of bodies hung on one another ends, and does not hang.
  for (RigidBody* b : bodies) {
    if (b->chainState_ != State::kOpen) continue;
    State answer = State::kFree;
    RigidBody* at = b;
    for (size_t hops = 0; hops <= bodies.size(); ++hops) {
      RigidBody& below = *at->hangsBy_->constrainedB_;
      if (below.IsKinematic()) {
        answer = below.added_ ? State::kHangs : State::kFree;
        break;
      }
      if (below.chainState_ != State::kOpen) {
        answer = below.chainState_;
        break;
      }
      at = &below;
    }
    for (at = b; at->chainState_ == State::kOpen; at = at->hangsBy_->constrainedB_) at->chainState_ = answer;
  }
  for (RigidBody* b : bodies) {
    const bool hangs = b->chainState_ == State::kHangs;
    if (hangs == b->hanging_) continue;
    if (hangs) {
      if (b->added_) world.removeRigidBody(b->body_.get());
      b->added_ = false;
      b->hanging_ = true;
    } else {
      Unhang(*b, world);
    }
  }
  for (HingeJoint* j : joints) {
    if (!j->IsConnected()) continue;
    const bool held = j->constrainedA_->hanging_;
    if (held == j->held_) continue;
    if (held)
      world.removeConstraint(j->constraint_->Get());
    else
      world.addConstraint(j->constraint_->Get(), true);
    j->held_ = held;
  }
  rows_.clear();
  for (RigidBody* b : bodies) b->chainRow_ = -1;
  for (RigidBody* b : bodies)
    if (b->hanging_ && b->chainRow_ < 0) Order(*b);
}

// Adds the rows of the body and of what it hangs from that have none yet,
// from the kinematic end up.
void HangingChains::Order(RigidBody& body) {
  path_.clear();
  for (RigidBody* at = &body; at->hanging_ && at->chainRow_ < 0; at = at->hangsBy_->constrainedB_) path_.push_back(at);
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    RigidBody& b = **it;
    RigidBody& below = *b.hangsBy_->constrainedB_;
    // The joint's own body is the pivot's first body.
    auto& pivot = static_cast<btPoint2PointConstraint&>(*b.hangsBy_->constraint_->Get());
    b.chainRow_ = static_cast<int>(rows_.size());
    rows_.push_back({.body = b.body_.get(),
                     .below = below.body_.get(),
                     .pivotInBody = &pivot.getPivotInA(),
                     .pivotInBelow = &pivot.getPivotInB(),
                     .belowRow = below.hanging_ ? below.chainRow_ : -1,
                     .velocity = btVector3(0, 0, 0),
                     .target = btVector3(0, 0, 0),
                     .belowVelocity = btVector3(0, 0, 0),
                     .inverseWeight = btVector3(0, 0, 0),
                     .invMass = 0,
                     .invMassBelow = 0});
  }
}

namespace {

// What a pivot's row along each world axis weighs for one body: its inverse
// mass, and, as Bullet counts it, the turn the row would give the body about
// its centre, though a body that cannot turn never takes it. This keeps the
// stack's sway what Bullet made of it: the rows across the track give a bit
// more than half, the vertical rows all.
btVector3 RowWeights(const btRigidBody& body, const btVector3& arm) {
  // turn = arm × axis; its weight turn · (I⁻¹ turn), I⁻¹ being symmetric.
  const btMatrix3x3& m = body.getInvInertiaTensorWorld();
  const btScalar x = arm.x(), y = arm.y(), z = arm.z();
  const btScalar w = body.getInvMass();
  return {w + m[1][1] * z * z + m[2][2] * y * y - 2 * m[1][2] * y * z,
          w + m[0][0] * z * z + m[2][2] * x * x - 2 * m[0][2] * x * z,
          w + m[0][0] * y * y + m[1][1] * x * x - 2 * m[0][1] * x * y};
}

}  // namespace

void HangingChains::Solve(Row& r, int axis) {
  Row* below = r.belowRow < 0 ? nullptr : &rows_[static_cast<size_t>(r.belowRow)];
  const btScalar relative = r.velocity[axis] - (below ? below->velocity[axis] : r.belowVelocity[axis]);
  const btScalar impulse = (r.target[axis] - relative) * r.inverseWeight[axis];
  r.velocity[axis] += impulse * r.invMass;
  if (below) below->velocity[axis] -= impulse * r.invMassBelow;
}

void HangingChains::Step(const btVector3& gravity, float step, int passes, float errorReduction) {
  const btScalar correction = errorReduction / step;
  for (Row& r : rows_) {
    // What Bullet does before it solves: damping, then gravity's impulse.
    r.velocity = r.body->getLinearVelocity();
    if (const btScalar damping = r.body->getLinearDamping(); damping > 0) r.velocity *= std::pow(1 - damping, step);
    r.velocity += gravity * step;
    r.invMass = r.body->getInvMass();
    r.invMassBelow = r.belowRow < 0 ? 0 : r.below->getInvMass();
    const btTransform& pose = r.body->getWorldTransform();
    const btTransform& below = r.below->getWorldTransform();
    const btVector3 pivot = pose * *r.pivotInBody;
    const btVector3 pivotBelow = below * *r.pivotInBelow;
    r.target = (pivotBelow - pivot) * correction;
    btVector3 weight = RowWeights(*r.body, pivot - pose.getOrigin());
    if (r.belowRow < 0)
      r.belowVelocity =
          r.below->getLinearVelocity() + r.below->getAngularVelocity().cross(pivotBelow - below.getOrigin());
    else
      weight += RowWeights(*r.below, pivotBelow - below.getOrigin());
    r.inverseWeight = btVector3(1 / weight.x(), 1 / weight.y(), 1 / weight.z());
  }
  // Sequential impulses on the pivots. Neither body turns, so a pivot's rows
  // along x, y and z are independent, and each axis has an order of its own.
  // Across and along the track the passes go from the top of the chains
  // down, the order Bullet's solve came to for the stack: it lags and sways
  // as it did there. Upright they go from the root up, which holds the
  // stack's height best.
  for (int pass = 0; pass < passes; ++pass) {
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
      Solve(*it, 0);
      Solve(*it, 2);
    }
    for (Row& r : rows_) Solve(r, 1);
  }
  for (Row& r : rows_) {
    btTransform pose = r.body->getWorldTransform();
    pose.setOrigin(pose.getOrigin() + r.velocity * step);
    r.body->setLinearVelocity(r.velocity);
    r.body->setWorldTransform(pose);
    r.body->setInterpolationWorldTransform(pose);
  }
}

}  // namespace engine
