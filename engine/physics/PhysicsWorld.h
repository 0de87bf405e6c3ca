#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

class btCollisionObject;
class btCollisionDispatcher;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btTransform;

namespace engine {

class Collider;
class HangingChains;
class HingeJoint;
class LayeredBroadphase;
class RigidBody;

/// The scene's Bullet world, run at the physics phase of the frame: fixed
/// steps of kStep seconds from an accumulator. Before each step bodies and
/// colliders take up what code did to their transforms and kinematic moves
/// are swept against triggers; after it dynamic bodies write their
/// transforms and trigger entries are delivered. Add it to the scene before
/// any physics component: scene.AddSystem(std::make_unique<PhysicsWorld>()).
class PhysicsWorld : public SceneSystem {
 public:
  static constexpr float kStep = 1.0f / 50.0f;
  /// A slower frame drops the time beyond this many steps (the game slows down
  /// rather than spiralling).
  static constexpr int kMaxStepsPerFrame = 4;
  /// The solver's passes per step and the share of a joint's drift it
  /// corrects in one step. The brick stack (chains of 25 pivots) is the
  /// heaviest thing solved; three passes at 0.8 hold it closer than Bullet's
  /// ten at 0.2, for a third of the solving.
  static constexpr int kSolverIterations = 3;
  static constexpr float kJointErrorReduction = 0.8f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The scene's world, or null when it has none.
  static PhysicsWorld* Of(const Scene& scene);

  FramePhase Phase() const override { return FramePhase::Physics; }
  /// Runs the steps that `dt` more seconds of frame time make due.
  void Run(float dt) override;
  /// One step now, with its trigger entries.
  void Step();
  std::uint64_t StepCount() const { return steps_; }
  /// While this step's trigger entries are delivered: whether `other` entered
  /// `trigger` in this step too (delivered already or still to come), so a hook
  /// can settle entries of one step by what they are, not by the order they come in.
  bool EnteredThisStep(const Collider& trigger, const Collider& other) const;

  /// World space, units/s²; −9.81 on y to begin with.
  glm::vec3 Gravity() const;
  void SetGravity(glm::vec3 gravity);

 private:
  friend class RigidBody;
  friend class Collider;
  friend class HingeJoint;

  struct TriggerPair {
    Collider* trigger;
    Collider* other;
    bool operator==(const TriggerPair&) const = default;
    // By address through std::less, the one order unrelated pointers are sure to have.
    bool operator<(const TriggerPair& o) const {
      std::less<const Collider*> less;
      return less(trigger, o.trigger) || (trigger == o.trigger && less(other, o.other));
    }
  };
  struct TriggerEntry {
    Handle<Collider> trigger;
    Handle<Collider> other;
  };

  RigidBody* FindOwner(const Collider& collider) const;
  static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void RebuildBody(RigidBody& body);
  void SwitchKind(RigidBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AttachCollider(Collider& collider);
  void DetachCollider(Collider& collider);
  void AddJoint(HingeJoint& joint);
  void RemoveJoint(HingeJoint& joint);
  void DropConstraint(HingeJoint& joint);
  void MarkJointsOf(const RigidBody& body);
  void ForgetPairsOf(const Collider& collider);

  void StepOnce(int stepsLeftInFrame);
  void SyncStandaloneColliders();
  void SyncBodies(int stepsLeftInFrame);
  bool RefreshBodyColliders(RigidBody& body);
  void SyncJoints();
  void Sweep(RigidBody& body, const btTransform& from, const btTransform& to);
  void WriteBackDynamicBodies();
  void CollectTouchingTriggers();
  void DeliverTriggerEntries();
  bool AncestorMoveRequested(const RigidBody& body) const;
  void WakeJointPartners(RigidBody& body);

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<LayeredBroadphase> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<HangingChains> chains_;
  bool chainsDirty_ = true;  // a joint, a body or a kind changed since the chains were worked out

  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;   // every registered collider
  std::vector<Collider*> standalone_;  // those that are their own Bullet object
  std::vector<HingeJoint*> joints_;
  std::vector<TriggerPair> touching_;  // this step
  std::vector<TriggerPair> previous_;  // last step, sorted
  std::vector<TriggerEntry> entries_;
  std::vector<Collider*> sweepHits_;  // triggers one sweep passed
  std::vector<Collider*> orphans_;    // colliders of a body leaving the world
  float accumulator_ = 0.0f;
  std::uint64_t steps_ = 0;
};

}  // namespace engine
