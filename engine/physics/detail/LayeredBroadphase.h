#pragma once

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/CollisionLayers.h"

namespace engine {

/// Bullet's broadphase as the collision layers see it: one bounding-volume
/// tree per layer, and pairs looked for only between layers that meet. A
/// layer's tree takes up its objects' moves only when something that meets
/// the layer looks into it, so what meets nothing present (the bricks on the
/// car, which meet only the ground) costs a bounds check per step and no tree
/// work. An object's layer is its Bullet object's second user index when it
/// joins the world (-1 or out of range: it meets nothing and is in no tree).
/// A proxy that leaves keeps its place in the tree, parked, for the next
/// object of its layer: a pooled object shown and hidden again and again
/// costs no allocation.
class LayeredBroadphase : public btBroadphaseInterface {
 public:
  LayeredBroadphase();
  ~LayeredBroadphase() override;
  LayeredBroadphase(const LayeredBroadphase&) = delete;
  LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  /// Calls fn(btCollisionObject&) for every object of the layers in
  /// `layerMask` whose bounds (widened by a small margin) meet the box.
  template <class Fn>
  void ForEachIn(std::uint32_t layerMask, const btVector3& aabbMin, const btVector3& aabbMax, Fn&& fn);

 private:
  struct Proxy;
  struct HandOver;
  struct Layer {
    btDbvt tree;
    std::vector<Proxy*> stale;   // moved since their leaf was last placed
    std::vector<Proxy*> parked;  // left the world; their leaves wait in the tree
  };
  template <class Fn>
  struct Visit : btDbvt::ICollide {
    explicit Visit(Fn& fn) : fn(fn) {}
    void Process(const btDbvtNode* leaf) override;
    Fn& fn;
  };

  Layer& LayerOf(int index) { return layers_[static_cast<size_t>(index)]; }
  void PlaceStale(Layer& layer);
  void PlaceAllStale();
  std::uint32_t LayersMeeting(int layer) const;

  std::unique_ptr<btOverlappingPairCache> pairs_;
  std::array<Layer, CollisionLayers::kMaxLayers> layers_;
  std::vector<std::unique_ptr<Proxy>> proxies_;  // every one made, in the world or parked
  std::vector<Proxy*> parkedWithoutLayer_;
  std::vector<Proxy*> moved_;  // queued once per step, their pairs looked for
  btNodeStack stack_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  int nextId_ = 0;
};

// Bullet's proxy with what the layers keep of it.
struct LayeredBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* object, int group, int mask)
      : btBroadphaseProxy(aabbMin, aabbMax, object, group, mask) {}
  int layer = -1;              // -1: in no tree
  btDbvtVolume bounds;         // the box widened by the margin; the leaf's once placed
  btDbvtNode* leaf = nullptr;  // in its layer's tree
  bool moved = false;
  bool stale = false;
  bool parked = false;
};

template <class Fn>
void LayeredBroadphase::Visit<Fn>::Process(const btDbvtNode* leaf) {
  const auto* proxy = static_cast<const Proxy*>(leaf->data);
  if (!proxy->parked) fn(*static_cast<btCollisionObject*>(proxy->m_clientObject));
}

template <class Fn>
void LayeredBroadphase::ForEachIn(std::uint32_t layerMask, const btVector3& aabbMin, const btVector3& aabbMax,
                                  Fn&& fn) {
  const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  Visit<Fn> visit(fn);
  for (int i = 0; layerMask; ++i, layerMask >>= 1) {
    if (!(layerMask & 1u)) continue;
    Layer& layer = LayerOf(i);
    if (layer.tree.empty()) continue;
    PlaceStale(layer);
    layer.tree.collideTVNoStackAlloc(layer.tree.m_root, box, stack_, visit);
  }
}

}  // namespace engine
