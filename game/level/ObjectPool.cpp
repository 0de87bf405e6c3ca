#include "game/level/ObjectPool.h"

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "game/core/AssetCheck.h"
#include "game/level/ItemScript.h"
#include "game/player/Brick.h"

namespace {

constexpr size_t kIdleCapacity = 512;

// A clone of the template at `path` under `parent` whose T took its parts
// (T::Init / InIt said so); otherwise the clone is gone and the fault reported.
template <class T, class SetUp>
T* CloneUnder(const char* path, engine::Transform* parent, SetUp setUp) {
  const engine::Template* t = engine::Resources::LoadTemplate(path);
  if (!t) {
    AssetCheck::NotLoaded();
    return nullptr;
  }
  engine::Scene& scene = *engine::Scene::Active();
  engine::SceneObject& clone = t->Instantiate(scene, parent);
  T* component = AssetCheck::Find<T>(clone.GetTransform(), "", std::string(path) + ".json");
  if (component && setUp(*component)) return component;
  scene.Destroy(clone);
  return nullptr;
}

}  // namespace

void ObjectPool::InIt() {
  keyValue.clear();
  // A stack of 150 bricks comes back in one go; room for it up front keeps
  // the pool from allocating when the first brick comes back in mid-run.
  for (objEnum kind : {objEnum::Brick, objEnum::Item}) keyValue[kind].reserve(kIdleCapacity);
  ItemBase = &engine::Scene::Active()->CreateObject("TiemBase").GetTransform();
}

engine::Component* ObjectPool::TakeIdle(objEnum kind) {
  std::vector<engine::Component*>& idle = keyValue[kind];
  if (idle.empty()) return nullptr;
  engine::Component* first = idle.front();
  idle.erase(idle.begin());
  return first;
}

void ObjectPool::MakeIdle(objEnum kind, engine::Component* object) {
  std::vector<engine::Component*>& idle = keyValue[kind];
  idle.push_back(object);
  object->Object().SetActive(false);
}

Brick* ObjectPool::GetBrick() {
  if (engine::Component* idle = TakeIdle(objEnum::Brick)) return static_cast<Brick*>(idle);
  return LoadBrick();
}

ItemScript* ObjectPool::GetItem() {
  if (engine::Component* idle = TakeIdle(objEnum::Item)) return static_cast<ItemScript*>(idle);
  return LoadItem();
}

void ObjectPool::Recycle(Brick* brick) { MakeIdle(objEnum::Brick, brick); }
void ObjectPool::Recycle(ItemScript* item) { MakeIdle(objEnum::Item, item); }

Brick* ObjectPool::LoadBrick() {
  if (broken.contains(objEnum::Brick)) return nullptr;
  Brick* brick = CloneUnder<Brick>("Prefabs/Back/Brick", ItemBase, [](Brick& b) { return b.InIt(); });
  if (!brick) {
    broken.insert(objEnum::Brick);
    return nullptr;
  }
  brick->Object().SetActive(false);
  return brick;
}

ItemScript* ObjectPool::LoadItem() {
  if (broken.contains(objEnum::Item)) return nullptr;
  ItemScript* item = CloneUnder<ItemScript>("Prefabs/Item/Item", ItemBase, [](ItemScript& i) { return i.Init(); });
  if (!item) broken.insert(objEnum::Item);
  return item;
}
