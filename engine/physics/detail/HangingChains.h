#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

class HingeJoint;
class RigidBody;

/// The bodies that hang from a kinematic body through a chain of pivots (a
/// carried stack): each dynamic, every rotation axis frozen and no position
/// axis, on exactly one pivot-only joint to the body it hangs from, which is
/// kinematic or hangs too, with nothing else jointed to it but what hangs.
/// Such a chain has only linear rows, so it is solved here as Bullet would
/// (the same passes and joint correction, gravity and damping first), and its
/// bodies stay out of Bullet's world and its broadphase: while a body hangs it
/// meets no collider and no trigger. A body that stops hanging (it turns
/// kinematic, its joint lets go or changes, what it hangs from stops
/// hanging) goes back to Bullet with its velocity.
class HangingChains {
 public:
  HangingChains();

  /// Whether the body's settings let it hang (it still needs its joint).
  static bool CanHang(const RigidBody& body);
  /// Works out again which bodies hang and moves them and their joints out
  /// of Bullet's world or back in.
  void Regroup(const std::vector<RigidBody*>& bodies, const std::vector<HingeJoint*>& joints,
               btDiscreteDynamicsWorld& world);
  /// Puts a hanging body back into Bullet's world at once; the next Regroup
  /// settles its joints.
  static void Unhang(RigidBody& body, btDiscreteDynamicsWorld& world);
  /// One step of every chain, after Bullet's step (which has moved the
  /// kinematic bodies they hang from and worked out their speed).
  void Step(const btVector3& gravity, float step, int passes, float errorReduction);

 private:
  struct Row {
    btRigidBody* body;         // the hanging body
    const btRigidBody* below;  // what it hangs from
    const btVector3* pivotInBody;
    const btVector3* pivotInBelow;
    int belowRow;  // the row of the body below, or -1 when that one is kinematic
    btVector3 velocity;
    btVector3 target;         // the relative speed the pivot's correction asks for
    btVector3 belowVelocity;  // a kinematic body's speed at the pivot
    btVector3 inverseWeight;  // of the rows along x, y and z
    btScalar invMass;
    btScalar invMassBelow;
  };
  void Order(RigidBody& body);
  /// One pass of sequential impulse on the row of the pivot along a world axis (0 x, 1 y, 2 z).
  void Solve(Row& row, int axis);

  std::vector<Row> rows_;  // each after the row of the body it hangs from
  std::vector<RigidBody*> path_;
};

}  // namespace engine
