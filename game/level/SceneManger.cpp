/*
 * Builds the level and the car once, then carries each run from start to finish. PlayerAddBrick
 * must come before each Show, as it resets the planned count that Show's gate layout advances.
 * During the run gates call GetItem to change the car's count, and the tile reached is held in
 * endValue. OpenEndUI reports the run, sends the gates back to the pool and starts the
 * celebration. While Player is null the methods that start and end a run do nothing.
 */
#include "game/level/SceneManger.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/level/EndColl.h"
#include "game/level/EndSceneItem.h"
#include "game/level/GatePlan.h"
#include "game/level/ItemScript.h"
#include "game/level/ObjectPool.h"
#include "game/player/Player.h"
#include "game/services/Funnel.h"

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

// What the finish zone needs of its template: the ten tiles end the run, the
// celebration effects only look good (without them the end plays on unlit).
bool CheckEndScene(engine::Transform& zone, engine::Transform* fx) {
  constexpr const char* kFile = "Prefabs/EndScene.json";
  for (int i = 0; i < kTiles; ++i) {
    if (!TileAt(zone, i) || !EffectOfChild(zone.Child(i), 0)) {
      AssetCheck::Missing(
          kFile, "child " + std::to_string(i) + " needs an EndSceneItem and a ParticleEffect on its first child");
      return false;
    }
  }
  // Stops at the first gap, so the fault is reported once however many effects are absent.
  for (int i = 0; i < kCelebrationEffects; ++i) {
    if (!EffectOfChild(fx, i)) {
      AssetCheck::MissingOptional(kFile, "\"FX\" needs a ParticleEffect on each of its first " +
                                             std::to_string(kCelebrationEffects) + " children");
      break;
    }
  }
  return true;
}

}  // namespace

// A missing level part returns before LoadPlayer, so Player stays null and no run can start on a
// half-built level.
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
  // The finish line's trigger ends the steering; without it a run never ends.
  if (!AssetCheck::Find<EndColl>(*Scene, "EndColl", "Prefabs/Scene.json")) return;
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
  // The plan starts from 1 whatever C is; the first pair then adds 5 to 29 to it.
  BrickMax = 1;
  Player->AddBrick(C);
}

void SceneManger::Show() {
  if (!Player) return;
  Play = true;
  runStartedAt_ = engine::Time::SinceStart();
  GameTools::RunCount += 1;
  // Set afresh for the end report, so nothing from the run before is left in it.
  Player->Ending = "landed";
  Player->BricksAtFinish = 0;
  Funnel::RunStart(GameTools::Level, Player->BrickSum, GameTools::Coin);
  if (Trmcamera) Trmcamera->SetParent(&Player->GetTransform(), true);
  Player->Show();
  NewloadItem();
  SetEndScene();
}

void SceneManger::OpenEndUI() {
  if (!Player) return;
  Player->IsPlay = false;
  Player->Isend = false;
  BrickStart = 0;
  // Read before endValue is cleared below; with no tile reached the report carries 0.
  const EndSceneItem* tile = EndValue();
  Funnel::RunEnd(Player->Ending, tile ? tile->Value : 0, Player->BricksAtFinish, RunSeconds());
  // The end screen takes the reward from the tile reached as it opens: before the tile is cleared.
  GlobalCanvas::Instance()->OpenUI("EndUI", UILayer::Middle);
  // Moves the car while endValue still tells where to put it, and before OnEndFX reads its
  // position for the effects.
  PlayGotoEndItem();
  RenItem();
  endValue = nullptr;
  Player->DeleteAll();
  if (Player->BrickText) Player->BrickText->GetTransform().Parent()->Object().SetActive(false);
  OnEndFX(true);
}

double SceneManger::RunSeconds() const { return engine::Time::SinceStart() - runStartedAt_; }

void SceneManger::SetEndScene() {
  if (!TrmEndScene) {
    const engine::Template* zone = engine::Resources::LoadTemplate("Prefabs/EndScene");
    if (!zone) return AssetCheck::NotLoaded();
    engine::SceneObject& clone = zone->Instantiate(GetScene());
    TrmEndScene = &clone.GetTransform();
    // glm::quat takes w first, so this is the identity: no rotation.
    TrmEndScene->SetPositionAndRotation(pointEnd, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EndFXS = TrmEndScene->Find("FX");
    if (!CheckEndScene(*TrmEndScene, EndFXS)) return;
  }
  for (int n = 1; n <= kTiles; ++n) {
    engine::Transform* t = TrmEndScene->Child(n - 1);
    EndSceneItem* tile = TileAt(*TrmEndScene, n - 1);
    if (!tile) continue;
    // Relative to the zone, tile 1 stands at z 232 and tile 10 at 2320. t cannot be null here,
    // since a missing child gives no tile.
    t->SetLocalPosition({0.0f, -kTileDepth, kTileSpacing * static_cast<float>(n)});
    tile->Init(n, n == kTiles);
  }
  Sumlength = 2740.0f;
}

// Only a run that reached a tile raises the level; otherwise the car goes back to the start and
// the level stays.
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
  // Without an "FX" object the sequence still runs, but PlayFX finds nothing to play.
  if (EndFXS) EndFXS->SetPosition(Player->GetTransform().Position());
}

float SceneManger::PlayFX() {
  if (engine::ParticleEffect* effect = EffectOfChild(EndFXS, engine::Random::Range(0, kCelebrationEffects)))
    effect->Play();
  return engine::Random::Range(0.1f, 0.5f);
}

void SceneManger::GetItem(ItemEnum itemEnum, int valve) {
  // AddBrick takes a change, not a total: 40 bricks through X3 make 120, so it gets 80.
  if (Player) Player->AddBrick(GateChange(itemEnum, Player->BrickSum, valve));
}

// Takes the front each time instead of iterating, because Recycle erases from this same vector;
// that erasing is also what ends the loop.
void SceneManger::RenItem() {
  // Each gate takes itself off the list as it goes back to the pool.
  while (!itemScripts.empty()) itemScripts.front()->Recycle();
}

void SceneManger::NewloadItem() {
  // The planner picks decoys by index 0 to 3, so all four entries are needed and their order
  // decides what a draw means.
  itemEnums = {ItemEnum::Add, ItemEnum::Multiplication, ItemEnum::Division, ItemEnum::Subtraction};
  BrickTop = Tuning::Get().planCeiling;
  // Clearing only forgets the pointers; gates still in play must have gone back through RenItem
  // before.
  itemScripts.clear();
  const std::vector<GatePairPlan> pairs = PlanGatePairs(pointStart, pointEnd, BrickMax, BrickTop, itemEnums);
  for (const GatePairPlan& pair : pairs) {
    ItemScript* a = ObjectPool::Instance()->GetItem();
    ItemScript* b = ObjectPool::Instance()->GetItem();
    if (!a || !b) return;
    const glm::vec3 left = pair.position + glm::vec3(-6, 0, 0);
    const glm::vec3 right = pair.position + glm::vec3(6, 0, 0);
    // Placed before Show, which activates the gate with its trigger on; at its old place the car
    // might touch it.
    a->GetTransform().SetPosition(pair.firstOnLeft ? left : right);
    b->GetTransform().SetPosition(pair.firstOnLeft ? right : left);
    a->Show(pair.firstKind, pair.firstValue, false);
    b->Show(pair.secondKind, pair.secondValue, false);
    // Linked only after both Show calls, since Show sets entanglement to null.
    a->entanglement = b;
    b->entanglement = a;
    itemScripts.push_back(a);
    itemScripts.push_back(b);
  }
}
