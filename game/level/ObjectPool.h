#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/core/Transform.h"
#include "game/core/Single.h"

namespace engine {
class Component;
}
class Brick;
class ItemScript;

/// Pool kinds.
enum class objEnum { Brick = 0, Item = 1 };

/// Keeps bricks and gates for reuse, first in first out; clones a new one
/// only when no idle one of the kind is left. Nothing is ever destroyed.
class ObjectPool : public SolvForever::Single<ObjectPool> {
 public:
  /// Creates the "TiemBase" parent of every pooled object.
  void InIt();
  /// An idle brick (hidden, where it was recycled) or a new hidden clone.
  Brick* GetBrick();
  /// An idle gate (hidden) or a new, active clone.
  ItemScript* GetItem();
  /// Makes the object idle and hides it; the object has reset itself before.
  void Recycle(Brick* brick);
  void Recycle(ItemScript* item);

 protected:
  ObjectPool() = default;
  friend class SolvForever::Single<ObjectPool>;

 private:
  Brick* LoadBrick();
  ItemScript* LoadItem();
  engine::Component* TakeIdle(objEnum kind);
  void MakeIdle(objEnum kind, engine::Component* object);

  /// Idle objects per kind, oldest first. Vectors keep their capacity, so a
  /// warm pool hands objects out and back without allocating.
  std::map<objEnum, std::vector<engine::Component*>> keyValue;
  engine::Transform* ItemBase = nullptr;
  /// Kinds whose template failed its check: reported once, never cloned again.
  std::set<objEnum> broken;
};
