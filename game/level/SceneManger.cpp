#include "game/level/SceneManger.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "game/app/AudioManager.h"
#include "game/app/GameTools.h"
#include "game/level/EndSceneItem.h"
#include "game/level/GatePlan.h"
#include "game/level/ItemScript.h"
#include "game/level/ObjectPool.h"
#include "game/player/Player.h"

namespace {

constexpr int kTiles = 10;
constexpr float kTileSpacing = 232.0f;
constexpr float kTileDepth = 5.0f;
constexpr int kCelebrationEffects = 4;

// The tile of child `index` of the finish zone, or null.
EndSceneItem* TileAt(engine::Transform& zone, int index) {
  engine::Transform* t = zone.Child(index);
  return t ? t->Object().GetComponent<EndSceneItem>() : nullptr;
}

engine::ParticleEffect* EffectOfChild(engine::Transform* parent, int index) {
  engine::Transform* t = parent ? parent->Child(index) : nullptr;
  return t ? t->Object().GetComponent<engine::ParticleEffect>() : nullptr;
}

// What the finish zone needs of its template; one line naming the first missing piece.
void CheckEndScene(engine::Transform& zone, engine::Transform* fx) {
  for (int i = 0; i < kTiles; ++i) {
    if (!TileAt(zone, i) || !EffectOfChild(zone.Child(i), 0)) {
      engine::Log::Error("level: Prefabs/EndScene.json: child " + std::to_string(i) +
                         " needs an EndSceneItem and a ParticleEffect on its first child; fix the template");
      return;
    }
  }
  for (int i = 0; i < kCelebrationEffects; ++i) {
    if (!EffectOfChild(fx, i)) {
      engine::Log::Error("level: Prefabs/EndScene.json: \"FX\" needs a ParticleEffect on each of its first " +
                         std::to_string(kCelebrationEffects) + " children; fix the template");
      return;
    }
  }
}

}  // namespace

void SceneManger::Init() {
  engine::Scene& scene = GetScene();
  engine::Component* camera = scene.MainCamera();
  Trmcamera = camera ? &camera->GetTransform() : nullptr;

  const engine::Template* level = engine::Resources::LoadTemplate("Prefabs/Scene");
  if (!level) return;
  Scene = &level->Instantiate(scene).GetTransform();
  engine::Transform* start = Scene->Find("CarStart");
  engine::Transform* end = Scene->Find("CarEnd");
  if (!start || !end) {
    engine::Log::Error("level: Prefabs/Scene.json has no child \"CarStart\" or \"CarEnd\"; add both to the template");
    return;
  }
  pointStart = start->Position();
  pointEnd = end->Position();
  LoadPlayer();
}

void SceneManger::LoadPlayer() {
  const engine::Template* car = engine::Resources::LoadTemplate("Player/Player");
  if (!car) return;
  engine::SceneObject& object = car->Instantiate(GetScene());
  Player = object.GetComponent<class Player>();
  if (!Player) {
    engine::Log::Error("level: Player/Player.json has no Player component on its root; add it to the template");
    return;
  }
  Player->Init();
}

void SceneManger::PlayerAddBrick(int C) {
  BrickStart = C;
  BrickMax = 1;
  Player->AddBrick(C);
}

void SceneManger::Show() {
  Play = true;
  if (Trmcamera) Trmcamera->SetParent(&Player->GetTransform(), true);
  Player->Show();
  NewloadItem();
  SetEndScene();
}

void SceneManger::OpenEndUI() {
  Player->IsPlay = false;
  Player->Isend = false;
  BrickStart = 0;
  PlayGotoEndItem();
  RenItem();
  endValue = nullptr;
  Player->DeleteAll();
  if (Player->BrickText) Player->BrickText->GetTransform().Parent()->Object().SetActive(false);
  OnEndFX(true);
}

void SceneManger::SetEndScene() {
  if (!TrmEndScene) {
    const engine::Template* zone = engine::Resources::LoadTemplate("Prefabs/EndScene");
    if (!zone) return;
    engine::SceneObject& clone = zone->Instantiate(GetScene());
    TrmEndScene = &clone.GetTransform();
    TrmEndScene->SetPositionAndRotation(pointEnd, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EndFXS = TrmEndScene->Find("FX");
    CheckEndScene(*TrmEndScene, EndFXS);
  }
  for (int n = 1; n <= kTiles; ++n) {
    engine::Transform* t = TrmEndScene->Child(n - 1);
    EndSceneItem* tile = TileAt(*TrmEndScene, n - 1);
    if (!tile) continue;
    t->SetLocalPosition({0.0f, -kTileDepth, kTileSpacing * static_cast<float>(n)});
    tile->Init(n, n == kTiles);
  }
  Sumlength = 2740.0f;
}

void SceneManger::PlayGotoEndItem() {
  if (endValue) {
    Player->GetTransform().SetPosition({0.0f, 0.0f, endValue->GetTransform().Position().z});
    GameTools::Level += 1;
    AudioManager::Instance()->Play("通关");
  } else {
    Player->GetTransform().SetPosition(pointStart);
  }
}

void SceneManger::OnEndFX(bool endfx) {
  if (!endfx) {
    StopSequence("PlayFX");
    return;
  }
  StopSequence("PlayFX");  // one celebration at a time, however often a run ends
  StartSequence("PlayFX", [this] { return PlayFX(); });
  if (EndFXS) EndFXS->SetPosition(Player->GetTransform().Position());
}

float SceneManger::PlayFX() {
  if (engine::ParticleEffect* effect = EffectOfChild(EndFXS, engine::Random::Range(0, kCelebrationEffects)))
    effect->Play();
  return engine::Random::Range(0.1f, 0.5f);
}

void SceneManger::GetItem(ItemEnum itemEnum, int valve) {
  Player->AddBrick(GateChange(itemEnum, Player->BrickSum, valve));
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
