#include "game/level/ObjectPool.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "game/level/ItemScript.h"
#include "game/player/Brick.h"

namespace {

constexpr size_t kIdleCapacity = 512;

template <class T>
T* CloneUnder(const char* path, engine::Transform* parent) {
  const engine::Template* t = engine::Resources::LoadTemplate(path);
  if (!t) return nullptr;
  engine::SceneObject& clone = t->Instantiate(*engine::Scene::Active(), parent);
  T* component = clone.GetComponent<T>();
  if (!component) {
    engine::Log::Error(std::string("pool: ") + path + ".json has no " + std::string(engine::TypeName<T>()) +
                       " component on its root; add it to the template");
  }
  return component;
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
  Brick* brick = CloneUnder<Brick>("Prefabs/Back/Brick", ItemBase);
  if (!brick) return nullptr;
  brick->InIt();
  brick->Object().SetActive(false);
  return brick;
}

ItemScript* ObjectPool::LoadItem() {
  ItemScript* item = CloneUnder<ItemScript>("Prefabs/Item/Item", ItemBase);
  if (item) item->Init();
  return item;
}
