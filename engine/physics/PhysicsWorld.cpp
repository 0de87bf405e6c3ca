#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletBridge.h"
#include "engine/physics/detail/ConstraintSlot.h"
#include "engine/physics/detail/HangingChains.h"
#include "engine/physics/detail/LayeredBroadphase.h"

namespace engine {

namespace {

bool LayersMeet(int a, int b) {
  const CollisionLayers& layers = CollisionLayers::Current();
  const int count = static_cast<int>(layers.Names().size());
  return a >= 0 && b >= 0 && a < count && b < count && layers.Meet(a, b);
}

// Which pairs of Bullet objects are worth a narrow-phase test: their layers
// must meet; a trigger meets anything but another trigger; of two solid
// objects at least one must be dynamic, since nothing else would respond.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (!LayersMeet(a->getUserIndex2(), b->getUserIndex2())) return false;
    const bool triggerA = a->getUserIndex() == kTriggerObject;
    const bool triggerB = b->getUserIndex() == kTriggerObject;
    if (triggerA || triggerB) return !(triggerA && triggerB);
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
  }
};

// Collects every trigger a moving collider passes on its way, not only the
// first: the fraction stays at 1, so no later hit is cut off.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  explicit TriggerSweep(std::vector<Collider*>& hits) : hits(hits) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    hits.push_back(static_cast<Collider*>(result.m_hitCollisionObject->getUserPointer()));
    return m_closestHitFraction;
  }
  std::vector<Collider*>& hits;
};

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// The collider's own pose: its object's pose moved to the (scaled) centre.
btTransform ColliderPose(const Collider& collider) {
  const Transform& t = collider.GetTransform();
  btTransform pose = WorldPose(t);
  if (collider.Center() != glm::vec3(0.0f)) pose.setOrigin(pose * ToBullet(collider.Center() * t.LossyScale()));
  return pose;
}

glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.LossyScale()); }

// A hinge's axis rows do nothing to a body that cannot turn.
bool CannotTurn(const RigidBody& body) { return body.IsKinematic() || glm::all(body.Settings().freezeRotation); }

// The Bullet body's frame for an object pose: moved to the shape's centre when
// the collider's offset is folded into the body instead of a compound.
btTransform BodyFrame(glm::vec3 offset, glm::vec3 position, glm::quat rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position + rotation * offset));
}
// Bullet keeps pools for the contact manifolds and collision algorithms of touching pairs, 4096
// of each by default: some 4 MB written through at start-up, a millisecond or two of a cold start.
// Few pairs of a level touch at once (the bot's fully simulated runs never hold more than one
// manifold), so a few hundred leave room to spare; past them Bullet takes more from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<LayeredBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<LayerFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      chains_(std::make_unique<HangingChains>()) {
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  world_->getSolverInfo().m_numIterations = kSolverIterations;
  world_->getSolverInfo().m_erp = kJointErrorReduction;
  // Room for a level's worth of objects, so steps never grow these.
  bodies_.reserve(512);
  colliders_.reserve(1024);
  standalone_.reserve(512);
  joints_.reserve(512);
  touching_.reserve(256);
  previous_.reserve(256);
  entries_.reserve(64);
  sweepHits_.reserve(64);
  orphans_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // Components leave before their scene's systems do; any still here let go now.
  while (!joints_.empty()) RemoveJoint(*joints_.back());
  while (!colliders_.empty()) RemoveCollider(*colliders_.back());
  while (!bodies_.empty()) RemoveBody(*bodies_.back());
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) { return scene.GetSystem<PhysicsWorld>(); }

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(world_->getGravity()); }
void PhysicsWorld::SetGravity(glm::vec3 gravity) { world_->setGravity(ToBullet(gravity)); }

void PhysicsWorld::Run(float dt) {
  if (!(dt > 0.0f)) return;
  accumulator_ += dt;
  // The slack absorbs float drift, so frames of exactly kStep make one step each.
  int due = static_cast<int>((accumulator_ + kStep * 1e-3f) / kStep);
  if (due > kMaxStepsPerFrame) {
    due = kMaxStepsPerFrame;
    accumulator_ = due * kStep;
  }
  accumulator_ = std::max(0.0f, accumulator_ - due * kStep);
  for (int i = 0; i < due; ++i) StepOnce(due - i);
}

void PhysicsWorld::Step() { StepOnce(1); }

void PhysicsWorld::StepOnce(int stepsLeftInFrame) {
  touching_.clear();
  SyncStandaloneColliders();
  SyncBodies(stepsLeftInFrame);
  SyncJoints();
  if (chainsDirty_) {
    chains_->Regroup(bodies_, joints_, *world_);
    chainsDirty_ = false;
  }
  world_->stepSimulation(kStep, 0, kStep);
  chains_->Step(world_->getGravity(), kStep, kSolverIterations, kJointErrorReduction);
  ++steps_;

  WriteBackDynamicBodies();
  CollectTouchingTriggers();
  DeliverTriggerEntries();
}

RigidBody* PhysicsWorld::FindOwner(const Collider& collider) const {
  if (collider.IsTrigger()) return nullptr;
  for (const SceneObject* o = &collider.Object(); o; o = o->Parent())
    if (RigidBody* body = o->GetComponent<RigidBody>(); body && body->world_ == this) return body;
  return nullptr;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  body.world_ = this;
  bodies_.push_back(&body);
  // Solid colliders at or below the body (and not under a nearer body) join it.
  for (Collider* c : colliders_) {
    if (c->body_ == &body || FindOwner(*c) != &body) continue;
    DetachCollider(*c);
    c->body_ = &body;
    body.colliders_.push_back(c);
  }
  RebuildBody(body);
  MarkJointsOf(body);
  chainsDirty_ = true;
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  // Constraints hold the Bullet body by reference: they go first.
  for (HingeJoint* j : joints_) {
    if (j->constrainedA_ == &body || j->constrainedB_ == &body) {
      DropConstraint(*j);
      j->dirty_ = true;
    }
  }
  if (body.added_) {
    world_->removeRigidBody(body.body_.get());
    body.added_ = false;
  }
  body.hanging_ = false;
  chainsDirty_ = true;
  EraseOne(bodies_, &body);
  body.world_ = nullptr;
  body.sweeping_ = false;
  // Its colliders go to the next body up, or stand alone; those being hidden
  // with it wait for their own OnDisable.
  for (Collider* c : body.colliders_) c->body_ = nullptr;
  orphans_.assign(body.colliders_.begin(), body.colliders_.end());
  body.colliders_.clear();
  for (Collider* c : orphans_)
    if (c->IsActiveAndEnabled()) AttachCollider(*c);
  orphans_.clear();
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
  btRigidBody& bullet = *body.body_;
  if (body.added_) {
    world_->removeRigidBody(&bullet);
    body.added_ = false;
  }
  const Transform& t = body.GetTransform();
  for (Collider* c : body.colliders_) {
    c->scale_ = AbsScale(c->GetTransform());
    c->ApplyScale(c->scale_);
    c->stamp_ = c->GetTransform().ChangeStamp();
  }
  int layer = -1;
  btCollisionShape* shape = &RigidBody::NoShape();
  body.shapeOffset_ = glm::vec3(0.0f);
  if (!body.colliders_.empty()) {
    Collider& first = *body.colliders_.front();
    layer = first.Layer();
    // One collider on the body's own object is the body's shape as it is, its
    // centre folded into the body's frame: a compound would make every new
    // contact pair allocate child algorithms.
    if (body.colliders_.size() == 1 && &first.Object() == &body.Object()) {
      shape = &first.Shape();
      body.shapeOffset_ = first.Center() * t.LossyScale();
    } else {
      if (!body.compound_) body.compound_ = std::make_unique<btCompoundShape>(false);
      btCompoundShape& compound = *body.compound_;
      while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
      const btTransform toBody = WorldPose(t).inverse();
      for (Collider* c : body.colliders_) compound.addChildShape(toBody * ColliderPose(*c), &c->Shape());
      shape = &compound;
    }
  }
  bullet.setCollisionShape(shape);
  bullet.setUserIndex2(layer);
  body.ApplyMass();
  const btTransform pose = BodyFrame(body.shapeOffset_, t.Position(), t.Rotation());
  bullet.setWorldTransform(pose);
  bullet.setInterpolationWorldTransform(pose);
  body.stamp_ = t.ChangeStamp();
  body.sweeping_ = false;
  // A body that may hang waits out of Bullet's world until the chains are
  // worked out before the next step: a brick hung on the stack never takes a
  // broadphase proxy on its way there.
  if (body.hanging_ || HangingChains::CanHang(body)) {
    body.hanging_ = true;
    chainsDirty_ = true;
    return;
  }
  world_->addRigidBody(&bullet);
  body.added_ = true;
}

// The pair filter reads the kind from the body's flags, so the body can change
// kind where it is: taking it out and back in would give it a new broadphase
// proxy, an allocation on every brick that leaves the stack. Bullet only
// integrates the bodies in its moving set, which it fills when a body is added
// (a kinematic body, of mass 0, is left out): the set follows the kind here.
void PhysicsWorld::SwitchKind(RigidBody& body) {
  HangingChains::Unhang(body, *world_);
  chainsDirty_ = true;
  btRigidBody& bullet = *body.body_;
  body.ApplyMass();
  btAlignedObjectArray<btRigidBody*>& moving = world_->getNonStaticRigidBodies();
  if (body.IsKinematic())
    moving.remove(&bullet);
  else if (moving.findLinearSearch(&bullet) == moving.size())
    moving.push_back(&bullet);
  bullet.setGravity(body.IsKinematic() ? btVector3(0, 0, 0) : world_->getGravity());
  bullet.clearForces();
  bullet.setInterpolationWorldTransform(bullet.getWorldTransform());
  body.sweeping_ = false;
  WakeJointPartners(body);
  // Whether the body can turn decides how its live joints are solved.
  for (HingeJoint* j : joints_) {
    if (!j->IsConnected() || (j->constrainedA_ != &body && j->constrainedB_ != &body)) continue;
    if (j->pivotOnly_ != (CannotTurn(*j->constrainedA_) && CannotTurn(*j->constrainedB_))) j->dirty_ = true;
  }
  // As in RebuildBody: one that may hang waits for the chains.
  if (HangingChains::CanHang(body)) {
    world_->removeRigidBody(&bullet);
    body.added_ = false;
    body.hanging_ = true;
  }
}

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  colliders_.push_back(&collider);
  AttachCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  DetachCollider(collider);
  EraseOne(colliders_, &collider);
  ForgetPairsOf(collider);
  collider.world_ = nullptr;
}

void PhysicsWorld::AttachCollider(Collider& collider) {
  if (RigidBody* owner = FindOwner(collider)) {
    collider.body_ = owner;
    owner->colliders_.push_back(&collider);
    RebuildBody(*owner);
    return;
  }
  if (!collider.standalone_) {
    collider.standalone_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *collider.standalone_;
    o.setCollisionShape(collider.shape_.get());
    o.setUserPointer(&collider);
    o.setUserIndex(collider.IsTrigger() ? kTriggerObject : kStaticObject);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (collider.IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  }
  btCollisionObject& o = *collider.standalone_;
  o.setUserIndex2(collider.Layer());
  collider.scale_ = AbsScale(collider.GetTransform());
  collider.ApplyScale(collider.scale_);
  collider.stamp_ = collider.GetTransform().ChangeStamp();
  o.setWorldTransform(ColliderPose(collider));
  world_->addCollisionObject(&o);
  standalone_.push_back(&collider);
  collider.standaloneAdded_ = true;
}

void PhysicsWorld::DetachCollider(Collider& collider) {
  if (RigidBody* body = collider.body_) {
    collider.body_ = nullptr;
    EraseOne(body->colliders_, &collider);
    RebuildBody(*body);
  } else if (collider.standaloneAdded_) {
    world_->removeCollisionObject(collider.standalone_.get());
    EraseOne(standalone_, &collider);
    collider.standaloneAdded_ = false;
  }
}

void PhysicsWorld::AddJoint(HingeJoint& joint) {
  joint.world_ = this;
  joint.dirty_ = true;
  joints_.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(HingeJoint& joint) {
  DropConstraint(joint);
  EraseOne(joints_, &joint);
  joint.world_ = nullptr;
}

void PhysicsWorld::DropConstraint(HingeJoint& joint) {
  if (!joint.IsConnected()) return;
  if (!joint.held_) world_->removeConstraint(joint.constraint_->Get());
  joint.held_ = false;
  chainsDirty_ = true;
  joint.constraint_->Clear();
  for (RigidBody* body : {joint.constrainedA_, joint.constrainedB_}) body->body_->activate();
  joint.constrainedA_ = joint.constrainedB_ = nullptr;
}

void PhysicsWorld::MarkJointsOf(const RigidBody& body) {
  for (HingeJoint* j : joints_)
    if (&j->Object() == &body.Object() || j->connected_.Get() == &body) j->dirty_ = true;
}

void PhysicsWorld::ForgetPairsOf(const Collider& collider) {
  auto involves = [&](const TriggerPair& p) { return p.trigger == &collider || p.other == &collider; };
  std::erase_if(previous_, involves);
  std::erase_if(touching_, involves);
}

void PhysicsWorld::SyncStandaloneColliders() {
  for (Collider* c : standalone_) {
    const Transform& t = c->GetTransform();
    const std::uint64_t stamp = t.ChangeStamp();
    if (stamp == c->stamp_) continue;
    c->stamp_ = stamp;
    if (const glm::vec3 scale = AbsScale(t); scale != c->scale_) {
      c->scale_ = scale;
      c->ApplyScale(scale);
    }
    c->standalone_->setWorldTransform(ColliderPose(*c));
    world_->updateSingleAabb(c->standalone_.get());
  }
}

bool PhysicsWorld::RefreshBodyColliders(RigidBody& body) {
  btCompoundShape* compound = body.body_->getCollisionShape() == body.compound_.get() ? body.compound_.get() : nullptr;
  bool resized = false;
  bool moved = false;
  for (size_t i = 0; i < body.colliders_.size(); ++i) {
    Collider& c = *body.colliders_[i];
    const Transform& t = c.GetTransform();
    const std::uint64_t stamp = t.ChangeStamp();
    if (stamp == c.stamp_) continue;
    c.stamp_ = stamp;
    if (const glm::vec3 scale = AbsScale(t); scale != c.scale_) {
      c.scale_ = scale;
      c.ApplyScale(scale);
      resized = true;
    }
    if (compound) {
      compound->updateChildTransform(static_cast<int>(i), WorldPose(body.GetTransform()).inverse() * ColliderPose(c),
                                     false);
      moved = true;
    } else if (resized) {
      // The folded centre scales with the object; the body's frame follows
      // in SyncBodies, the object's stamp having changed too.
      body.shapeOffset_ = c.Center() * t.LossyScale();
    }
  }
  if (compound && (moved || resized)) compound->recalculateLocalAabb();
  if (resized && !body.IsKinematic()) body.ApplyMass();
  return resized || moved;
}

bool PhysicsWorld::AncestorMoveRequested(const RigidBody& body) const {
  for (const SceneObject* o = body.Object().Parent(); o; o = o->Parent())
    if (const RigidBody* b = o->GetComponent<RigidBody>(); b && b->world_ == this && b->moveRequested_) return true;
  return false;
}

void PhysicsWorld::WakeJointPartners(RigidBody& body) {
  btRigidBody& bullet = *body.body_;
  for (int i = 0; i < bullet.getNumConstraintRefs(); ++i) {
    btTypedConstraint* c = bullet.getConstraintRef(i);
    (&c->getRigidBodyA() == &bullet ? c->getRigidBodyB() : c->getRigidBodyA()).activate();
  }
}

void PhysicsWorld::SyncBodies(int stepsLeftInFrame) {
  for (RigidBody* body : bodies_) {
    btRigidBody& bullet = *body->body_;
    RefreshBodyColliders(*body);
    const Transform& t = body->GetTransform();
    const std::uint64_t stamp = t.ChangeStamp();
    if (stamp != body->stamp_) {
      body->stamp_ = stamp;
      if (body->IsKinematic() && (body->moveRequested_ || AncestorMoveRequested(*body))) {
        body->sweeping_ = true;
        body->targetPosition_ = t.Position();
        body->targetRotation_ = t.Rotation();
      } else {
        // A teleport: no sweep, and a kinematic body reports no speed for it.
        const btTransform pose = BodyFrame(body->shapeOffset_, t.Position(), t.Rotation());
        bullet.setWorldTransform(pose);
        bullet.setInterpolationWorldTransform(pose);
        bullet.activate();
        body->sweeping_ = false;
        WakeJointPartners(*body);
      }
    }
    if (body->sweeping_) {
      // The frame's move is spread over its steps, so what hangs on the body
      // feels a steady speed rather than one jolt.
      const btTransform from = bullet.getWorldTransform();
      btTransform to = BodyFrame(body->shapeOffset_, body->targetPosition_, body->targetRotation_);
      if (stepsLeftInFrame > 1) {
        const float f = 1.0f / static_cast<float>(stepsLeftInFrame);
        to.setOrigin(from.getOrigin().lerp(to.getOrigin(), f));
        to.setRotation(from.getRotation().slerp(to.getRotation(), f));
      } else {
        body->sweeping_ = false;
      }
      Sweep(*body, from, to);
      // The interpolation pose stays behind: Bullet takes the kinematic
      // velocity from the difference.
      bullet.setWorldTransform(to);
      WakeJointPartners(*body);
    }
  }
  for (RigidBody* body : bodies_) body->moveRequested_ = false;
}

void PhysicsWorld::Sweep(RigidBody& body, const btTransform& from, const btTransform& to) {
  if (from.getOrigin() == to.getOrigin() && from.getRotation() == to.getRotation()) return;
  const btCompoundShape* compound =
      body.body_->getCollisionShape() == body.compound_.get() ? body.compound_.get() : nullptr;
  const int layer = body.body_->getUserIndex2();
  const CollisionLayers& layers = CollisionLayers::Current();
  if (layer < 0 || layer >= static_cast<int>(layers.Names().size())) return;
  for (size_t i = 0; i < body.colliders_.size(); ++i) {
    Collider& c = *body.colliders_[i];
    const btTransform local = compound ? compound->getChildTransform(static_cast<int>(i)) : btTransform::getIdentity();
    const btTransform start = from * local;
    const btTransform end = to * local;
    // The box the shape sweeps through; a turning shape is bounded by its sphere.
    btVector3 min, max, endMin, endMax;
    if (start.getRotation() == end.getRotation()) {
      c.Shape().getAabb(start, min, max);
      c.Shape().getAabb(end, endMin, endMax);
    } else {
      btVector3 centre;
      btScalar radius;
      c.Shape().getBoundingSphere(centre, radius);
      const btVector3 reach(radius, radius, radius);
      min = start * centre - reach;
      max = start * centre + reach;
      endMin = end * centre - reach;
      endMax = end * centre + reach;
    }
    min.setMin(endMin);
    max.setMax(endMax);
    sweepHits_.clear();
    TriggerSweep sweep(sweepHits_);
    broadphase_->ForEachIn(layers.Mask(layer), min, max, [&](btCollisionObject& o) {
      if (o.getUserIndex() != kTriggerObject) return;
      btCollisionWorld::objectQuerySingle(&c.Shape(), start, end, &o, o.getCollisionShape(), o.getWorldTransform(),
                                          sweep, 0.0f);
    });
    for (Collider* trigger : sweepHits_) touching_.push_back({trigger, &c});
  }
}

void PhysicsWorld::SyncJoints() {
  for (HingeJoint* joint : joints_) {
    if (!joint->dirty_) continue;
    joint->dirty_ = false;
    DropConstraint(*joint);
    RigidBody* a = joint->Object().GetComponent<RigidBody>();
    RigidBody* b = joint->connected_.Get();
    if (!a) {
      if (!joint->warnedNoBody_) {
        joint->warnedNoBody_ = true;
        Log::Error("physics: \"" + joint->Object().Name() + "\" has a HingeJoint but no RigidBody; add one");
      }
      continue;
    }
    if (a->world_ != this || !b || b->world_ != this || a == b) continue;
    // The pivots come from where code put the objects, not from where a
    // kinematic body may still be on its way to.
    const Transform& ta = a->GetTransform();
    const Transform& tb = b->GetTransform();
    const glm::vec3 pivot = ta.TransformPoint(joint->settings_.anchor);
    const glm::vec3 axis = glm::normalize(joint->settings_.axis);
    const btTransform poseA = BodyFrame(a->shapeOffset_, ta.Position(), ta.Rotation());
    const btTransform poseB = BodyFrame(b->shapeOffset_, tb.Position(), tb.Rotation());
    const btVector3 axisInB = quatRotate(poseB.getRotation().inverse(), ToBullet(ta.Rotation() * axis));
    const btVector3 pivotInA = poseA.inverse() * ToBullet(pivot);
    const btVector3 pivotInB = poseB.inverse() * ToBullet(pivot);
    joint->pivotOnly_ = CannotTurn(*a) && CannotTurn(*b);
    if (!joint->constraint_) joint->constraint_ = std::make_unique<ConstraintSlot>();
    btTypedConstraint& constraint = joint->pivotOnly_
                                        ? static_cast<btTypedConstraint&>(joint->constraint_->Emplace<PivotConstraint>(
                                              *a->body_, *b->body_, pivotInA, pivotInB))
                                        : joint->constraint_->Emplace<btHingeConstraint>(
                                              *a->body_, *b->body_, pivotInA, pivotInB, ToBullet(axis), axisInB);
    world_->addConstraint(&constraint, true);  // hinged bodies never collide with each other
    chainsDirty_ = true;
    joint->constrainedA_ = a;
    joint->constrainedB_ = b;
    joint->connectedAnchor_ = tb.InverseTransformPoint(pivot);
    a->body_->activate();
    b->body_->activate();
  }
}

void PhysicsWorld::WriteBackDynamicBodies() {
  for (RigidBody* body : bodies_) {
    const btRigidBody& bullet = *body->body_;
    if (body->IsKinematic() || !(body->hanging_ || (body->added_ && bullet.isActive()))) continue;
    const btTransform& pose = bullet.getWorldTransform();
    Transform& t = body->GetTransform();
    if (glm::all(body->Settings().freezeRotation)) {
      // Bullet never turns it: only the position comes back.
      const glm::vec3 offset =
          body->shapeOffset_ == glm::vec3(0.0f) ? glm::vec3(0.0f) : t.Rotation() * body->shapeOffset_;
      t.SetPosition(ToGlm(pose.getOrigin()) - offset);
    } else {
      const glm::quat rotation = ToGlm(pose.getRotation());
      t.SetPositionAndRotation(ToGlm(pose.getOrigin()) - rotation * body->shapeOffset_, rotation);
    }
    body->stamp_ = t.ChangeStamp();
    for (Collider* c : body->colliders_) c->stamp_ = c->GetTransform().ChangeStamp();
  }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) {
  if (object.getUserIndex() != kBodyObject) return static_cast<Collider*>(object.getUserPointer());
  auto& colliders = static_cast<RigidBody*>(object.getUserPointer())->colliders_;
  if (colliders.empty()) return nullptr;
  const bool indexed = childIndex >= 0 && static_cast<size_t>(childIndex) < colliders.size();
  return colliders[indexed ? static_cast<size_t>(childIndex) : 0];
}

void PhysicsWorld::CollectTouchingTriggers() {
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject& a = *m.getBody0();
    const btCollisionObject& b = *m.getBody1();
    const bool triggerIsA = a.getUserIndex() == kTriggerObject;
    if (!triggerIsA && b.getUserIndex() != kTriggerObject) continue;
    auto* trigger = static_cast<Collider*>((triggerIsA ? a : b).getUserPointer());
    for (int p = 0; p < m.getNumContacts(); ++p) {
      const btManifoldPoint& point = m.getContactPoint(p);
      if (point.getDistance() > 0.0f) continue;  // near, not inside
      if (Collider* other = ColliderOf(triggerIsA ? b : a, triggerIsA ? point.m_index1 : point.m_index0))
        touching_.push_back({trigger, other});
    }
  }
  std::sort(touching_.begin(), touching_.end());
  touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
  for (const TriggerPair& pair : touching_)
    if (!std::binary_search(previous_.begin(), previous_.end(), pair)) entries_.push_back({pair.trigger, pair.other});
  previous_.swap(touching_);
  touching_.clear();
}

bool PhysicsWorld::EnteredThisStep(const Collider& trigger, const Collider& other) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const TriggerEntry& e) { return e.trigger.Get() == &trigger && e.other.Get() == &other; });
}

Collider::WorldBox Collider::WorldBounds() const {
  btVector3 min, max;
  shape_->getAabb(ColliderPose(*this), min, max);
  return {ToGlm(min), ToGlm(max)};
}

void PhysicsWorld::DeliverTriggerEntries() {
  // A hook may switch colliders off, hide or destroy objects: every entry is
  // checked again just before it is delivered.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Collider* trigger = entries_[i].trigger.Get();
    Collider* other = entries_[i].other.Get();
    if (!trigger || !other || !trigger->standaloneAdded_ || !(other->body_ || other->standaloneAdded_)) continue;
    SceneObject& object = trigger->Object();
    for (size_t k = 0; k < object.Components().size(); ++k) {
      Component& component = *object.Components()[k];
      if (!component.IsDestroyed()) component.OnTriggerEnter(*other);
    }
  }
  entries_.clear();
}

}  // namespace engine
