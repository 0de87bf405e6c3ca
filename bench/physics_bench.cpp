// The game's heaviest physics: a car at 70 units/s carrying six 25-brick
// columns, each brick hinged to the one below with its rotation frozen and
// held after every step, past 26 gate triggers and 10 finish tiles. The same
// workload runs through the engine (which solves the held columns itself) and
// as a bare Bullet loop, side by side;
// each step is timed, and heap allocations are counted while stepping.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/BenchMain.h"
#include "bench/Stats.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/counting/CountingAllocator.h"

using bench_support::Percentile;

namespace {

using Clock = std::chrono::steady_clock;

// Both workloads take the engine's own step length, so one RunFrame here makes one physics step
// and the bare world integrates the same interval.
constexpr float kStep = engine::PhysicsWorld::kStep;
constexpr float kSpeed = 70.0f;
constexpr int kWarmUpSteps = 100;
// Warm-up and measured steps together have to bring the car to the last tile, whose near face lies
// at z = 100 + 232 * 9 - 10 = 2178. With fewer steps that tile is never entered and the trigger
// target cannot be met.
constexpr int kMeasuredSteps = 1500;
constexpr int kColumns = 6;
constexpr int kBricks = 25;
constexpr float kBrick = 0.4f;
const glm::vec3 kCarSize(2.4f, 1.2f, 4.4f);
const glm::vec3 kCarStart(0.0f, 1.2f, 0.0f);
// The roof is 1.2 / 2 = 0.6 above the car's centre and half a brick adds 0.2, which gives the
// centre of the first brick. It has to change along with kCarSize.y or kBrick.
constexpr float kBaseHeight = 0.8f;  // above the car's centre: bricks stand on its roof
constexpr float kColumnX[3] = {-0.8f, 0.0f, 0.8f};
constexpr float kColumnZ[2] = {-1.0f, 1.0f};
constexpr int kGatePairs = 13;  // 26 gates, one pair every 60 units
constexpr int kTiles = 10;      // one every 232 units
const glm::vec3 kGateSize(10.0f, 4.0f, 1.0f);
const glm::vec3 kTileSize(20.0f, 1.0f, 20.0f);
// Indices 0..25 are gates and 26..35 are tiles. Both runs build their triggers in this order, and
// RunFigures::entries is indexed the same way.
constexpr int kTriggers = 2 * kGatePairs + kTiles;

// Even indices stand left and odd ones right, so gate 25 is at x = 6, z = 60 * 13 = 780. A 10-wide
// gate centred at 6 begins at x = 1, and the car's side is at 1.2, so a car on the centre line
// enters both gates of a pair.
glm::vec3 GatePosition(int i) { return {i % 2 ? 6.0f : -6.0f, 2.0f, 60.0f * static_cast<float>(i / 2 + 1)}; }
// A tile reaches from y = 0 to 1 and the car's underside is at 1.2 - 0.6 = 0.6, so the car
// overlaps it by 0.4 while driving level.
glm::vec3 TilePosition(int i) { return {0.0f, 0.5f, 100.0f + 232.0f * static_cast<float>(i)}; }
// Columns fill the three x places first, then the second row: column 4 has 4 % 3 = 1 and 4 / 3 =
// 1, which gives x = 0, z = 1.
glm::vec3 BaseOffset(int column) { return {kColumnX[column % 3], kBaseHeight, kColumnZ[column / 3]}; }

// What one run reports; the per-step times are kept to pool the medians.
struct RunFigures {
  // One entry for each measured step; warm-up steps leave none.
  std::vector<double> stepMicros;
  long long setupAllocations = 0;  // shows the counter is live
  long long allocations = 0;
  // Counted from the very first step, warm-up included, because the car does not pass these
  // triggers a second time.
  std::vector<int> entries = std::vector<int>(kTriggers, 0);
  // Starts far above the stack so that the first measured height replaces it.
  float lowestTop = 1e9f;
  // Height of a column's top brick before the first step: 1.2 + 0.8 + 24 * 0.4 = 11.6.
  float restTop = 0.0f;
  float widestGap = 0.0f;
};

void Report(benchmark::State& state, const RunFigures& f) {
  double total = 0;
  for (double us : f.stepMicros) total += us;
  state.SetIterationTime(total * 1e-6);
  state.counters["median_us"] = Percentile(f.stepMicros, 0.5);
  state.counters["p95_us"] = Percentile(f.stepMicros, 0.95);
  state.counters["allocs_per_step"] = static_cast<double>(f.allocations) / kMeasuredSteps;
  state.counters["triggers_once"] = static_cast<double>(std::count(f.entries.begin(), f.entries.end(), 1));
  state.counters["top_drop"] = f.restTop - f.lowestTop;
  state.counters["pivot_gap"] = f.widestGap;
}

using namespace engine;

// The game's hold on a stacked brick: stopped, and kept within ±0.1 across and
// ±0.05 along the track of the brick below. Components update in the order
// they were added, so the bricks are held bottom to top.
struct Hold : Component {
  // Neither pointer is owned, and both must be set before the first frame. For the lowest brick
  // this is the base that rides on the car.
  Transform* below = nullptr;
  RigidBody* body = nullptr;
  void Update() override {
    // Without this the fall speed would build up from step to step; this way gravity can add only
    // one step's worth before it is cleared again.
    body->SetVelocity(glm::vec3(0));
    const glm::vec3 b = below->Position();
    const glm::vec3 p = GetTransform().Position();
    // The height passes through unchanged, since holding the brick up is the joint's work. With
    // the brick below at x = 0, a brick at x = 0.15 is brought back to 0.1.
    const glm::vec3 held(std::clamp(p.x, b.x - 0.1f, b.x + 0.1f), p.y, std::clamp(p.z, b.z - 0.05f, b.z + 0.05f));
    // Clamping returns an in-range value exactly as it was, so the plain comparison is enough to
    // leave a brick that has not strayed untouched.
    if (held != p) GetTransform().SetPosition(held);
  }
};

struct Drive : Component {
  RigidBody* body = nullptr;
  void Update() override {
    body->MovePosition(GetTransform().Position() + glm::vec3(0, 0, kSpeed) * Time::DeltaTime());
  }
};

// Counts every entry without looking at the other collider, which works because the layer table
// pairs Trigger with Car alone.
struct EntryCount : Component {
  int* count = nullptr;
  void OnTriggerEnter(Collider&) override { ++*count; }
};

// Builds the whole scene afresh, so no run inherits anything from the one before, then steps it
// and reads heights and gaps between the timed frames. The figures are declared before the scene
// because the trigger components keep pointers into their entries vector, which must not be
// resized while the scene lives.
RunFigures RunEngine() {
  RunFigures figures;
  const long long setupStart = testing_support::AllocationCount();
  Time::Reset();
  // The layer numbers given to the colliders below are places in this list: 1 is Car, 2 Brick and
  // 3 Trigger. Reordering the names would change what collides with what.
  CollisionLayers::SetCurrent(CollisionLayers::FromJson(
      nlohmann::json::parse(
          R"({"layers": ["Default", "Car", "Brick", "Trigger"], "collisions": [["Car", "Trigger"], ["Brick", "Brick"]]})"),
      "bench"));
  Scene scene;
  scene.AddSystem(std::make_unique<PhysicsWorld>());
  FrameLoop loop(scene);

  SceneObject& car = scene.CreateObject("Car");
  car.GetTransform().SetPosition(kCarStart);
  car.AddComponent<BoxCollider>(kCarSize, ColliderSettings{.layer = 1});
  // The right side of an assignment is evaluated first, so the RigidBody is added before the Drive
  // that uses it.
  car.AddComponent<Drive>().body = &car.AddComponent<RigidBody>(RigidBodySettings{.kinematic = true});

  std::vector<Transform*> tops;
  std::vector<HingeJoint*> joints;
  for (int c = 0; c < kColumns; ++c) {
    // As a child of the car the base moves with it, while the bricks are separate objects that
    // follow only through their joints and Hold.
    SceneObject& base = scene.CreateObject("Base", &car.GetTransform());
    base.GetTransform().SetLocalPosition(BaseOffset(c));
    RigidBody* below = &base.AddComponent<RigidBody>(RigidBodySettings{.kinematic = true});
    for (int i = 0; i < kBricks; ++i) {
      SceneObject& brick = scene.CreateObject("Brick");
      // The first brick shares the base's position, which is already a brick centre; each later
      // one goes 0.4 higher.
      brick.GetTransform().SetPosition(below->GetTransform().Position() + glm::vec3(0, i ? kBrick : 0.0f, 0));
      brick.AddComponent<BoxCollider>(glm::vec3(kBrick), ColliderSettings{.layer = 2});
      RigidBody& body = brick.AddComponent<RigidBody>(RigidBodySettings{.mass = 1, .freezeRotation = glm::bvec3(true)});
      HingeJoint& joint = brick.AddComponent<HingeJoint>(HingeJointSettings{.anchor = {0, -kBrick / 2, 0}});
      joint.SetConnectedBody(below);
      joints.push_back(&joint);
      Hold& hold = brick.AddComponent<Hold>();
      hold.below = &below->GetTransform();
      hold.body = &body;
      below = &body;
    }
    // After the inner loop this is the last brick added, the top of its column.
    tops.push_back(&below->GetTransform());
  }
  for (int i = 0; i < kTriggers; ++i) {
    const bool gate = i < 2 * kGatePairs;
    SceneObject& trigger = scene.CreateObject(gate ? "Gate" : "Tile");
    trigger.GetTransform().SetPosition(gate ? GatePosition(i) : TilePosition(i - 2 * kGatePairs));
    trigger.AddComponent<BoxCollider>(gate ? kGateSize : kTileSize, ColliderSettings{.trigger = true, .layer = 3});
    trigger.AddComponent<EntryCount>().count = &figures.entries[static_cast<size_t>(i)];
  }
  // Any column would do, since all six start at the same height.
  figures.restTop = tops[0]->Position().y;
  figures.setupAllocations = testing_support::AllocationCount() - setupStart;

  figures.stepMicros.reserve(kMeasuredSteps);
  for (int step = 0; step < kWarmUpSteps + kMeasuredSteps; ++step) {
    const long long allocationsBefore = testing_support::AllocationCount();
    const auto start = Clock::now();
    loop.RunFrame(kStep);  // one physics step, then the per-frame updates hold the bricks
    const auto end = Clock::now();
    // Warm-up frames still move the car and count trigger entries; only times, allocations,
    // heights and gaps are skipped.
    if (step < kWarmUpSteps) continue;
    // Read after the end time and before the push_back below, so neither the counter nor this
    // bookkeeping affects the figures.
    figures.allocations += testing_support::AllocationCount() - allocationsBefore;
    figures.stepMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    for (Transform* top : tops) figures.lowestTop = std::min(figures.lowestTop, top->Position().y);
    // Takes both ends of each hinge into world space; their distance is how far the joint has been
    // pulled apart, 0 when it holds exactly.
    for (HingeJoint* j : joints) {
      const glm::vec3 a = j->GetTransform().TransformPoint(j->Anchor());
      const glm::vec3 b = j->ConnectedBody()->GetTransform().TransformPoint(j->ConnectedAnchor());
      figures.widestGap = std::max(figures.widestGap, glm::length(a - b));
    }
  }
  // The layer table is shared state that outlives the scene, so the default one is put back.
  CollisionLayers::SetCurrent(CollisionLayers());
  return figures;
}

// Single bits, because Bullet lets two objects meet only if each one's group is in the other's
// mask. The car has group 2 and mask 8, a trigger group 8 and mask 2, so they meet; a brick, with
// 4 for both, meets only bricks.
enum : int { kCarGroup = 2, kBrickGroup = 4, kTriggerGroup = 8 };

// Collects every trigger along the sweep. The returned fraction is how far Bullet goes on
// searching, and as it is never lowered from its initial 1, a near hit does not hide those behind
// it.
struct SweepHits : btCollisionWorld::ConvexResultCallback {
  std::vector<const btCollisionObject*>* hits = nullptr;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits->push_back(r.m_hitCollisionObject);
    return m_closestHitFraction;
  }
};

// Rebuilds the engine's scene with plain Bullet objects, using the same sizes, positions, solver
// settings and order of work, so the two step times can be compared. The shapes live on this
// function's stack and Bullet owns neither them nor the bodies, so everything allocated here is
// removed and deleted before returning.
RunFigures RunBare() {
  RunFigures figures;
  const long long setupStart = testing_support::AllocationCount();
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_numIterations = PhysicsWorld::kSolverIterations;
  world.getSolverInfo().m_erp = PhysicsWorld::kJointErrorReduction;

  // Makes a body that is moved by hand: its mass is 0 and it never goes to sleep. Bullet derives a
  // kinematic body's velocity from the change between its interpolation and world transforms, so
  // both start at the pose; otherwise the first step would see a jump from the origin.
  auto kinematic = [&](btCollisionShape* shape, const btTransform& pose, int group, int mask) {
    auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    world.addRigidBody(body, group, mask);
    return body;
  };
  // Bullet's box takes half extents, hence the halving here and in the shapes below.
  btBoxShape carShape(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f);
  btEmptyShape noShape;
  btBoxShape brickShape(btVector3(kBrick, kBrick, kBrick) * 0.5f);
  btBoxShape gateShape(btVector3(kGateSize.x, kGateSize.y, kGateSize.z) * 0.5f);
  btBoxShape tileShape(btVector3(kTileSize.x, kTileSize.y, kTileSize.z) * 0.5f);
  btVector3 carPosition(kCarStart.x, kCarStart.y, kCarStart.z);
  btRigidBody* car =
      kinematic(&carShape, btTransform(btQuaternion::getIdentity(), carPosition), kCarGroup, kTriggerGroup);

  struct Brick {
    btRigidBody* body;
    btRigidBody* below;  // null: the column's base
    int column;
    btPoint2PointConstraint* pivot;
  };
  std::vector<btRigidBody*> bases;
  std::vector<Brick> bricks;
  btVector3 inertia;
  brickShape.calculateLocalInertia(1.0f, inertia);
  for (int c = 0; c < kColumns; ++c) {
    const glm::vec3 o = BaseOffset(c);
    const btVector3 basePosition = carPosition + btVector3(o.x, o.y, o.z);
    // Group 0 and mask 0 keep the base out of all collisions; it is only something for the lowest
    // brick to hang on.
    btRigidBody* below = kinematic(&noShape, btTransform(btQuaternion::getIdentity(), basePosition), 0, 0);
    bases.push_back(below);
    for (int i = 0; i < kBricks; ++i) {
      auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &brickShape, inertia));
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), basePosition + btVector3(0, kBrick * i, 0)));
      // An angular factor of 0 stops all turning, the counterpart of freezeRotation in the engine
      // run. The gyroscopic term is switched off next, as it has nothing to act on in a body that
      // cannot turn.
      body->setAngularFactor(0.0f);
      body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      world.addRigidBody(body, kBrickGroup, kBrickGroup);
      // The lowest brick lies exactly on its base, so both pivots are 0.2 below centre. For the
      // second brick at y = 2.4 the pivot is at 2.2, which is the top face of the brick below, 2.0
      // + 0.2.
      const btVector3 pivotInBelow(0, i ? kBrick / 2 : -kBrick / 2, 0);
      // Neither body can turn, so the hinge is its pivot alone: three linear
      // rows, as the engine solves it (a full hinge would add two angular rows).
      auto* pivot = new btPoint2PointConstraint(*body, *below, btVector3(0, -kBrick / 2, 0), pivotInBelow);
      // The flag turns off collision between the two linked bodies, so neighbours that touch at
      // rest create no contacts to solve.
      world.addConstraint(pivot, true);
      // Columns are stored one after another, each bottom to top, so brick i of column c is at c *
      // kBricks + i. The hold loop and the top-brick lookups depend on this order.
      bricks.push_back({body, i ? below : nullptr, c, pivot});
      below = body;
    }
  }
  std::vector<btCollisionObject*> triggers;
  for (int i = 0; i < kTriggers; ++i) {
    const bool gate = i < 2 * kGatePairs;
    const glm::vec3 p = gate ? GatePosition(i) : TilePosition(i - 2 * kGatePairs);
    auto* trigger = new btCollisionObject();
    trigger->setCollisionShape(gate ? &gateShape : &tileShape);
    trigger->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    // The index is how sweep hits and contacts are traced back to their place in figures.entries.
    trigger->setUserIndex(i);
    world.addCollisionObject(trigger, kTriggerGroup, kCarGroup);
    triggers.push_back(trigger);
  }
  figures.restTop = bricks[kBricks - 1].body->getWorldTransform().getOrigin().y();
  figures.setupAllocations = testing_support::AllocationCount() - setupStart;

  std::vector<const btCollisionObject*> hits;
  std::vector<int> touching, previous;
  // Reserved far beyond the few triggers the car can reach in one step, so the lists do not grow
  // while stepping and add no allocations to Bullet's own.
  hits.reserve(64);
  touching.reserve(64);
  previous.reserve(64);
  // Where the last update put the car; the next step takes it (and its bases) there.
  btVector3 carTarget = carPosition;
  // Follows carTarget, so its answer changes within a step: before the car drives on it is where
  // the base goes now, afterwards where the next step will put it.
  auto basePosition = [&](int column) {
    const glm::vec3 o = BaseOffset(column);
    return carTarget + btVector3(o.x, o.y, o.z);
  };
  // One frame in the engine's order: sweep the car to its target, move it and its bases, step the
  // world, count new trigger entries, then drive on and hold the bricks.
  auto step = [&] {
    const btTransform from = car->getWorldTransform();
    const btTransform to(btQuaternion::getIdentity(), carTarget);
    hits.clear();
    SweepHits sweep;
    sweep.hits = &hits;
    sweep.m_collisionFilterGroup = kCarGroup;
    sweep.m_collisionFilterMask = kTriggerGroup;
    world.convexSweepTest(&carShape, from, to, sweep);
    // Only the world transform is set, leaving the interpolation transform at the old place, so
    // Bullet sees the move as the car's velocity.
    car->setWorldTransform(to);
    for (int c = 0; c < kColumns; ++c)
      bases[static_cast<size_t>(c)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), basePosition(c)));
    // With 0 substeps Bullet advances exactly once by the time given, with no leftover time
    // carried over to the next call.
    world.stepSimulation(kStep, 0, kStep);
    // Trigger entries: what the sweep passed or a contact shows, new since the last step.
    touching.clear();
    for (const btCollisionObject* h : hits) touching.push_back(h->getUserIndex());
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
      // The car may be either body of the pair. For two bricks this picks a brick, which the flag
      // check on the next line then drops.
      const btCollisionObject* trigger = manifold.getBody0() == car ? manifold.getBody1() : manifold.getBody0();
      if (!(trigger->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
      // Bullet also keeps contact points for shapes that are near but still apart; a distance of 0
      // or less means they really touch.
      for (int p = 0; p < manifold.getNumContacts(); ++p)
        if (manifold.getContactPoint(p).getDistance() <= 0.0f) {
          touching.push_back(trigger->getUserIndex());
          break;
        }
    }
    // The sweep and a contact can report the same trigger, so duplicates are removed. The sorted
    // order is also what the binary search needs once this list becomes the previous one.
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    // Only a trigger absent from the last step is an entry: with 0 and 1 before and 1 and 2 now,
    // just 2 is counted. Staying inside a gate for several steps therefore counts once.
    for (int t : touching)
      if (!std::binary_search(previous.begin(), previous.end(), t)) ++figures.entries[static_cast<size_t>(t)];
    // Swapping keeps both reserved buffers in use, where a fresh list each step would allocate.
    previous.swap(touching);
    // The frame's update, as in the engine: the car drives on, then every
    // brick is held, bottom to top, under where what is below it now is.
    carTarget += btVector3(0, 0, kSpeed * kStep);
    // Same hold as in the engine run. Each brick reads the pose of the one below after that one
    // has been corrected, so a correction travels up the whole column within one frame.
    for (const Brick& b : bricks) {
      b.body->setLinearVelocity(btVector3(0, 0, 0));
      btTransform pose = b.body->getWorldTransform();
      const btVector3 under = b.below ? b.below->getWorldTransform().getOrigin() : basePosition(b.column);
      btVector3 p = pose.getOrigin();
      p.setX(std::clamp(p.x(), under.x() - 0.1f, under.x() + 0.1f));
      p.setZ(std::clamp(p.z(), under.z() - 0.05f, under.z() + 0.05f));
      if (p != pose.getOrigin()) {
        pose.setOrigin(p);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
      }
    }
  };

  figures.stepMicros.reserve(kMeasuredSteps);
  for (int s = 0; s < kWarmUpSteps + kMeasuredSteps; ++s) {
    const long long allocationsBefore = testing_support::AllocationCount();
    const auto start = Clock::now();
    step();
    const auto end = Clock::now();
    if (s < kWarmUpSteps) continue;
    figures.allocations += testing_support::AllocationCount() - allocationsBefore;
    figures.stepMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    // The top of column 2, for example, is brick 2 * 25 + 24 = 74.
    for (int c = 0; c < kColumns; ++c)
      figures.lowestTop =
          std::min(figures.lowestTop,
                   bricks[static_cast<size_t>(c * kBricks + kBricks - 1)].body->getWorldTransform().getOrigin().y());
    for (const Brick& b : bricks) {
      // The base bodies are still where the step put them, while the lowest bricks have already
      // been held to the advanced target. Measuring against the body would add one step of travel
      // to the gap.
      const btTransform under =
          b.below ? b.below->getWorldTransform() : btTransform(btQuaternion::getIdentity(), basePosition(b.column));
      const btVector3 a = b.body->getWorldTransform() * b.pivot->getPivotInA();
      const btVector3 u = under * b.pivot->getPivotInB();
      figures.widestGap = std::max(figures.widestGap, (a - u).length());
    }
  }

  // Constraints go first because they refer to the bodies deleted next.
  for (const Brick& b : bricks) {
    world.removeConstraint(b.pivot);
    delete b.pivot;
  }
  // Counts down because each removal shortens the array being walked.
  for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
    btCollisionObject* o = world.getCollisionObjectArray()[i];
    world.removeCollisionObject(o);
    delete o;
  }
  return figures;
}

std::vector<RunFigures> gEngineRuns;
std::vector<RunFigures> gBareRuns;

void BM_EngineStep(benchmark::State& state) {
  for (auto _ : state) {
    gEngineRuns.push_back(RunEngine());
    Report(state, gEngineRuns.back());
  }
}

void BM_BareBulletStep(benchmark::State& state) {
  for (auto _ : state) {
    gBareRuns.push_back(RunBare());
    Report(state, gBareRuns.back());
  }
}

// Each repetition is one complete run that reports its own time, so five repetitions pool 5 * 1500
// = 7500 step times for each side.
BENCHMARK(BM_EngineStep)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBulletStep)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Pooled {
  double median = 0, p95 = 0, allocsPerStep = 0, topDrop = 0, gap = 0;
  int triggersOnce = 0, entriesMin = 0, entriesMax = 0;
};

// Times from all runs are merged before taking percentiles, while drop, gap and trigger figures
// keep the worst run, so one bad run cannot be averaged away. The list must not be empty, since
// the allocation average divides by its size.
Pooled Pool(const std::vector<RunFigures>& runs) {
  Pooled p;
  std::vector<double> all;
  long long allocations = 0;
  p.entriesMin = 1 << 30;
  p.triggersOnce = kTriggers;
  for (const RunFigures& r : runs) {
    all.insert(all.end(), r.stepMicros.begin(), r.stepMicros.end());
    allocations += r.allocations;
    // Starting from 0, this stays 0 when no top brick ever sinks below its rest height.
    p.topDrop = std::max(p.topDrop, static_cast<double>(r.restTop - r.lowestTop));
    p.gap = std::max(p.gap, static_cast<double>(r.widestGap));
    p.triggersOnce = std::min(p.triggersOnce, static_cast<int>(std::count(r.entries.begin(), r.entries.end(), 1)));
    p.entriesMin = std::min(p.entriesMin, *std::min_element(r.entries.begin(), r.entries.end()));
    p.entriesMax = std::max(p.entriesMax, *std::max_element(r.entries.begin(), r.entries.end()));
  }
  p.median = Percentile(all, 0.5);
  p.p95 = Percentile(all, 0.95);
  p.allocsPerStep = static_cast<double>(allocations) / static_cast<double>(runs.size() * kMeasuredSteps);
  return p;
}

void PrintSummary() {
  // Both sides are needed for the comparison, so a filter that selects only one of the benchmarks
  // prints no summary.
  if (gEngineRuns.empty() || gBareRuns.empty()) return;
  const Pooled e = Pool(gEngineRuns);
  const Pooled b = Pool(gBareRuns);
  const float rest = gEngineRuns.front().restTop;
  std::printf("\nphysics step, %d runs each, %d measured steps per run (after %d warm-up), pooled:\n",
              static_cast<int>(gEngineRuns.size()), kMeasuredSteps, kWarmUpSteps);
  std::printf("%-28s %12s %12s\n", "", "engine", "bare Bullet");
  std::printf("%-28s %12.1f %12.1f\n", "median per step (us)", e.median, b.median);
  std::printf("%-28s %12.1f %12.1f\n", "p95 per step (us)", e.p95, b.p95);
  std::printf("%-28s %12.3f %12.3f\n", "allocations per step", e.allocsPerStep, b.allocsPerStep);
  std::printf("%-28s %12lld %12lld\n", "allocations building it", gEngineRuns.front().setupAllocations,
              gBareRuns.front().setupAllocations);
  std::printf("%-28s %9d/%d %9d/%d\n", "triggers entered once", e.triggersOnce, kTriggers, b.triggersOnce, kTriggers);
  std::printf("%-28s %8d..%-3d %8d..%-3d\n", "entries per trigger", e.entriesMin, e.entriesMax, b.entriesMin,
              b.entriesMax);
  std::printf("%-28s %12.3f %12.3f\n", "lowest top brick", rest - e.topDrop, rest - b.topDrop);
  std::printf("%-28s %12.3f %12.3f\n", "top brick drop from rest", e.topDrop, b.topDrop);
  std::printf("%-28s %12.3f %12.3f\n", "largest hinge pivot gap", e.gap, b.gap);
  std::printf("engine / bare median: %.3f\n", e.median / b.median);
  // Only the engine's figures are held to the targets; the bare loop is there for comparison.
  const bool stands = e.topDrop <= 0.50 && e.gap <= 0.09;
  std::printf("target: median step <= 30 us: %.1f us, %s\n", e.median, e.median <= 30.0 ? "met" : "MISSED");
  std::printf("target: stack stands (drop <= 0.50, gap <= 0.09): %.3f, %.3f, %s\n", e.topDrop, e.gap,
              stands ? "met" : "MISSED");
  // The test is for exactly 0: a single allocation in 7500 steps prints as 0.000 and still counts
  // as missed.
  std::printf("target: 0 allocations per step: %.3f, %s\n", e.allocsPerStep, e.allocsPerStep == 0 ? "met" : "MISSED");
  std::printf("target: each trigger entered once: %d/%d, %s\n", e.triggersOnce, kTriggers,
              e.triggersOnce == kTriggers ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  // Bullet's own allocations go through here too; set before any Bullet object exists.
  btAlignedAllocSetCustom(testing_support::CountedMalloc, std::free);
  // Engine and bare runs alternate, so a noisy moment on the machine hits both.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  // Goes right after the program name, ahead of the arguments given on the command line.
  args.insert(args.begin() + 1, interleave);
  // A named variable is needed because the count is passed by reference and lowered as Google
  // Benchmark takes out the flags it knows.
  int count = static_cast<int>(args.size());
  if (!bench_support::RunBenchmarks(count, args.data())) return 1;
  PrintSummary();
  return 0;
}
