#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace engine {

/// Bullet's point-to-point constraint without what its buildJacobian works
/// out for the solver path Bullet no longer takes: the sequential-impulse
/// solver calls it for every pivot every step and reads none of it (the rows
/// come from getInfo2).
class PivotConstraint : public btPoint2PointConstraint {
 public:
  template <class... Args>
  explicit PivotConstraint(Args&&... args) : btPoint2PointConstraint(std::forward<Args>(args)...) {
    m_useSolveConstraintObsolete = false;
  }
  void buildJacobian() override {}
};

/// Room for the Bullet constraint of one HingeJoint, of either kind, built in
/// place: a joint connected again (a pooled brick hung on the stack) reuses
/// it instead of the heap. Bullet constraints hold their bodies by reference,
/// so a new pair of bodies means a new constraint object.
class ConstraintSlot {
 public:
  ConstraintSlot() = default;
  ~ConstraintSlot() { Clear(); }
  ConstraintSlot(const ConstraintSlot&) = delete;
  ConstraintSlot& operator=(const ConstraintSlot&) = delete;

  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    static_assert(sizeof(T) <= kSize && alignof(T) <= kAlign);
    Clear();
    T* made = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    live_ = made;
    return *made;
  }
  void Clear() {
    if (!live_) return;
    live_->~btTypedConstraint();
    live_ = nullptr;
  }
  /// Null when empty.
  btTypedConstraint* Get() const { return live_; }

 private:
  static constexpr std::size_t kSize = std::max(sizeof(btHingeConstraint), sizeof(PivotConstraint));
  static constexpr std::size_t kAlign =
      std::max({alignof(btHingeConstraint), alignof(PivotConstraint), std::size_t{16}});
  alignas(kAlign) unsigned char storage_[kSize];
  btTypedConstraint* live_ = nullptr;
};

}  // namespace engine
