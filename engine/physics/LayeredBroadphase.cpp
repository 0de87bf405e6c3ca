#include "engine/physics/detail/LayeredBroadphase.h"

#include <algorithm>

namespace engine {

namespace {

// How far a box is widened when it is placed: an object that moves less
// than this keeps its place and its pairs.
constexpr btScalar kMargin = 0.05f;

btDbvtVolume Widened(const btVector3& aabbMin, const btVector3& aabbMax) {
  btDbvtVolume v = btDbvtVolume::FromMM(aabbMin, aabbMax);
  v.Expand(btVector3(kMargin, kMargin, kMargin));
  return v;
}

// Bullet's pair cache doubles its tables the first time it holds more pairs
// than ever before; pairs made and dropped here leave it room for a level's
// worth (a car among triggers, a finish's thrown bricks on the ground).
void MakeRoomForPairs(btOverlappingPairCache& pairs) {
  constexpr int kProxies = 24;  // 276 pairs
  btBroadphaseProxy proxies[kProxies];
  for (int i = 0; i < kProxies; ++i) {
    proxies[i].m_uniqueId = i + 1;
    proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
  }
  for (int i = 0; i < kProxies; ++i)
    for (int k = i + 1; k < kProxies; ++k) pairs.addOverlappingPair(&proxies[i], &proxies[k]);
  for (int i = 0; i < kProxies; ++i)
    for (int k = i + 1; k < kProxies; ++k) pairs.removeOverlappingPair(&proxies[i], &proxies[k], nullptr);
}

}  // namespace

// Hands every leaf's proxy to a Bullet callback (a ray's too), but for parked ones.
struct LayeredBroadphase::HandOver : btDbvt::ICollide {
  explicit HandOver(btBroadphaseAabbCallback& callback) : callback(callback) {}
  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const Proxy*>(leaf->data);
    if (!proxy->parked) callback.process(proxy);
  }
  btBroadphaseAabbCallback& callback;
};

LayeredBroadphase::LayeredBroadphase() : pairs_(std::make_unique<btHashedOverlappingPairCache>()) {
  MakeRoomForPairs(*pairs_);
  moved_.reserve(512);
  stack_.reserve(64);
  rayStack_.reserve(64);
}

LayeredBroadphase::~LayeredBroadphase() = default;

// A layer outside the current table meets nothing; Mask() itself does no range check.
std::uint32_t LayeredBroadphase::LayersMeeting(int layer) const {
  const CollisionLayers& layers = CollisionLayers::Current();
  if (layer < 0 || layer >= static_cast<int>(layers.Names().size())) return 0;
  return layers.Mask(layer);
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher*) {
  // The layer is read once, here, so the user index must be set before the object is added; a
  // later change does not move the proxy to another tree.
  const int index = static_cast<const btCollisionObject*>(userPtr)->getUserIndex2();
  const int layer = index >= 0 && index < CollisionLayers::kMaxLayers ? index : -1;
  std::vector<Proxy*>& parked = layer >= 0 ? LayerOf(layer).parked : parkedWithoutLayer_;
  Proxy* proxy = nullptr;
  if (!parked.empty()) {
    // Only the Bullet part is overwritten below. The layer and leaf stay valid because each parked
    // list holds proxies of a single layer.
    proxy = parked.back();
    parked.pop_back();
    *static_cast<btBroadphaseProxy*>(proxy) =
        btBroadphaseProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->parked = false;
  } else {
    proxies_.push_back(std::make_unique<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask));
    proxy = proxies_.back().get();
    proxy->layer = layer;
    // A new proxy is the one time the lists may grow: room for every proxy
    // made so far means parking, going stale or moving never allocates.
    const size_t made = proxies_.size();
    for (std::vector<Proxy*>* list : {&parked, &moved_})
      if (list->capacity() < made) list->reserve(2 * made);
    if (layer >= 0 && LayerOf(layer).stale.capacity() < made) LayerOf(layer).stale.reserve(2 * made);
  }
  proxy->m_uniqueId = ++nextId_;
  proxy->bounds = Widened(aabbMin, aabbMax);
  if (layer >= 0) {
    // A parked leaf moves to where the new object is: the tree reuses its nodes.
    btDbvt& tree = LayerOf(layer).tree;
    if (proxy->leaf)
      tree.update(proxy->leaf, proxy->bounds);
    else
      proxy->leaf = tree.insert(proxy->bounds, proxy);
    proxy->moved = true;
    moved_.push_back(proxy);
  }
  return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  // Pairs point at the proxy, so any left behind would pass to the next object that reuses it.
  pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  // The leaf remains in the tree, so the tree callbacks have to skip parked proxies.
  proxy->parked = true;
  proxy->m_clientObject = nullptr;
  if (proxy->layer < 0) {
    parkedWithoutLayer_.push_back(proxy);
    return;
  }
  Layer& layer = LayerOf(proxy->layer);
  if (proxy->stale) {
    std::erase(layer.stale, proxy);
    proxy->stale = false;
  }
  // createProxy appends to moved_ without looking, so an entry left here would be listed twice
  // after reuse.
  if (proxy->moved) {
    std::erase(moved_, proxy);
    proxy->moved = false;
  }
  layer.parked.push_back(proxy);
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
  auto* proxy = static_cast<Proxy*>(base);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  // Along one axis, a box placed at 0..1 has bounds -0.05..1.05. Moved to 0.03..1.03 it still fits
  // and nothing happens; at 0.1..1.1 it does not, and the bounds become 0.05..1.15.
  if (proxy->layer < 0 || proxy->bounds.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) return;
  proxy->bounds = Widened(aabbMin, aabbMax);
  if (!proxy->stale) {
    proxy->stale = true;
    LayerOf(proxy->layer).stale.push_back(proxy);
  }
  // Kept apart from stale because a ray or box query clears stale early, while the pairs still
  // have to be updated at the next calculateOverlappingPairs.
  if (!proxy->moved) {
    proxy->moved = true;
    moved_.push_back(proxy);
  }
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::PlaceStale(Layer& layer) {
  // Only proxies with a layer get on this list, and those have had a leaf since createProxy.
  for (Proxy* proxy : layer.stale) {
    layer.tree.update(proxy->leaf, proxy->bounds);
    proxy->stale = false;
  }
  layer.stale.clear();
}

void LayeredBroadphase::PlaceAllStale() {
  for (Layer& layer : layers_) PlaceStale(layer);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (moved_.empty()) return;
  // New pairs: each moved object against the layers it meets. The pair cache
  // keeps one entry per pair and asks the world's filter about new ones.
  for (Proxy* proxy : moved_) {
    struct Pairing : btDbvt::ICollide {
      Pairing(Proxy* proxy, btOverlappingPairCache& pairs) : proxy(proxy), pairs(pairs) {}
      void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<Proxy*>(leaf->data);
        // When a layer meets itself, the search also finds the proxy's own leaf.
        if (other != proxy && !other->parked) pairs.addOverlappingPair(proxy, other);
      }
      Proxy* proxy;
      btOverlappingPairCache& pairs;
    } pairing(proxy, *pairs_);
    std::uint32_t mask = LayersMeeting(proxy->layer);
    // Mask 6 skips layer 0, searches layers 1 and 2, then ends as no bits are left.
    for (int i = 0; mask; ++i, mask >>= 1) {
      if (!(mask & 1u)) continue;
      Layer& layer = LayerOf(i);
      if (layer.tree.empty()) continue;
      // Must come before the search, or objects that moved in this layer would be looked for at
      // their old places. Layers not searched keep their stale list for later.
      PlaceStale(layer);
      layer.tree.collideTVNoStackAlloc(layer.tree.m_root, proxy->bounds, stack_, pairing);
    }
  }
  // Pairs a move pulled apart.
  btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
  // Runs backwards because the cache fills a removed slot with its last pair: removing pair 2 of
  // 0..4 brings in pair 4, which was already checked.
  for (int i = pairs.size() - 1; i >= 0; --i) {
    auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
    auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
    // Widened bounds decide here as in the search above, so two boxes placed 0.08 apart on an axis
    // still count as overlapping on it.
    if ((a->moved || b->moved) && !Intersect(a->bounds, b->bounds)) pairs_->removeOverlappingPair(a, b, dispatcher);
  }
  // The flags can be cleared only now, since the removal pass reads them.
  for (Proxy* proxy : moved_) proxy->moved = false;
  moved_.clear();
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
  HandOver ray(callback);
  // A ray has no layer of its own, so every tree is searched and has to be current.
  PlaceAllStale();
  for (Layer& layer : layers_) {
    if (layer.tree.empty()) continue;
    layer.tree.rayTestInternal(layer.tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse, callback.m_signs,
                               callback.m_lambda_max, aabbMin, aabbMax, rayStack_, ray);
  }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  HandOver box(callback);
  PlaceAllStale();
  // The query box is not widened but the leaves are, so the callback may be given an object whose
  // own box lies just outside it.
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (Layer& layer : layers_)
    if (!layer.tree.empty()) layer.tree.collideTVNoStackAlloc(layer.tree.m_root, volume, stack_, box);
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool any = false;
  btDbvtVolume all;
  for (const Layer& layer : layers_) {
    if (layer.tree.empty()) continue;
    // Stale leaves lag behind their objects: the objects' own bounds count.
    btDbvtVolume v = layer.tree.m_root->volume;
    // This method is const and leaves the tree alone, merging into a copy of the root's volume.
    // The old leaf still counts, so the result can be larger than the objects need.
    for (const Proxy* proxy : layer.stale) Merge(v, proxy->bounds, v);
    if (any)
      Merge(all, v, all);
    else
      all = v;
    any = true;
  }
  // With no leaves in any tree, the answer is a single point at the origin.
  if (!any) {
    aabbMin = aabbMax = btVector3(0, 0, 0);
    return;
  }
  aabbMin = all.Mins();
  aabbMax = all.Maxs();
}

}  // namespace engine
