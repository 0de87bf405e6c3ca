#include "game/level/SceneManger.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/app/AssetCheck.h"
#include "game/level/GatePlan.h"
#include "game/level/ItemScript.h"
#include "game/level/ObjectPool.h"
#include "game/player/Player.h"

void SceneManger::Init() {
  engine::Scene& scene = GetScene();
  engine::Component* camera = scene.MainCamera();
  Trmcamera = camera ? &camera->GetTransform() : nullptr;

  const engine::Template* level = engine::Resources::LoadTemplate("Prefabs/Scene");
  if (!level) return AssetCheck::NotLoaded();
  Scene = &level->Instantiate(scene).GetTransform();
  engine::Transform* start = AssetCheck::FindObject(*Scene, "CarStart", "Prefabs/Scene.json");
  engine::Transform* end = start ? AssetCheck::FindObject(*Scene, "CarEnd", "Prefabs/Scene.json") : nullptr;
  if (!end) return;
  pointStart = start->Position();
  pointEnd = end->Position();
  LoadPlayer();
}

void SceneManger::LoadPlayer() {
  const engine::Template* car = engine::Resources::LoadTemplate("Player/Player");
  if (!car) return AssetCheck::NotLoaded();
  engine::SceneObject& object = car->Instantiate(GetScene());
  class Player* player = AssetCheck::Find<class Player>(object.GetTransform(), "", "Player/Player.json");
  // A car that cannot drive is not handed to anyone: without it no run starts.
  if (!player || !player->Init()) return GetScene().Destroy(object);
  Player = player;
}

void SceneManger::PlayerAddBrick(int C) {
  if (!Player) return;
  BrickStart = C;
  BrickMax = 1;
  Player->AddBrick(C);
}

void SceneManger::Show() {
  if (!Player) return;
  Play = true;
  if (Trmcamera) Trmcamera->SetParent(&Player->GetTransform(), true);
  Player->Show();
  NewloadItem();
}

void SceneManger::OpenEndUI() {
  if (!Player) return;
  Player->IsPlay = false;
  Player->Isend = false;
  BrickStart = 0;
  RenItem();
  endValue = nullptr;
  Player->DeleteAll();
  if (Player->BrickText) Player->BrickText->GetTransform().Parent()->Object().SetActive(false);
}

void SceneManger::GetItem(ItemEnum itemEnum, int valve) {
  if (Player) Player->AddBrick(GateChange(itemEnum, Player->BrickSum, valve));
}

void SceneManger::RenItem() {
  const std::vector<ItemScript*> gates = itemScripts;
  for (ItemScript* gate : gates) gate->Recycle();
}

void SceneManger::NewloadItem() {
  itemEnums = {ItemEnum::Add, ItemEnum::Multiplication, ItemEnum::Division, ItemEnum::Subtraction};
  BrickTop = 300;
  itemScripts.clear();
  const std::vector<GatePairPlan> pairs = PlanGatePairs(pointStart, pointEnd, BrickMax, BrickTop, itemEnums);
  for (const GatePairPlan& pair : pairs) {
    ItemScript* a = ObjectPool::Instance()->GetItem();
    ItemScript* b = ObjectPool::Instance()->GetItem();
    if (!a || !b) return;
    const glm::vec3 left = pair.position + glm::vec3(-6, 0, 0);
    const glm::vec3 right = pair.position + glm::vec3(6, 0, 0);
    a->GetTransform().SetPosition(pair.firstOnLeft ? left : right);
    b->GetTransform().SetPosition(pair.firstOnLeft ? right : left);
    a->Show(pair.firstKind, pair.firstValue, false);
    b->Show(pair.secondKind, pair.secondValue, false);
    a->entanglement = b;
    b->entanglement = a;
    itemScripts.push_back(a);
    itemScripts.push_back(b);
  }
}
