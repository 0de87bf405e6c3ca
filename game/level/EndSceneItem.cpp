/*
 * Handles the car touching an item of the finish: the touch is reported to SceneManger, then
 * shown, then acted on by the car. Init prepares the effect and collider that the handler uses.
 */
#include "game/level/EndSceneItem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "game/core/AudioManager.h"
#include "game/core/VibrateController.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

void EndSceneItem::Init(int value, bool e) {
  IsEnd = e;
  Value = value;
  // FX stays null without a first child or an effect on it.
  engine::Transform* first = GetTransform().Child(0);
  FX = first ? first->Object().GetComponent<engine::ParticleEffect>() : nullptr;
  if (FX) FX->Stop(true);
  if (auto* collider = Object().GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void EndSceneItem::OnTriggerEnter(engine::Collider& /*other*/) {
  SceneManger* manager = SceneManger::Instance();
  manager->EndValue(this);
  AudioManager::Instance()->Play("True");
  if (FX) FX->Play();
  VibrateController::Instance()->TriggerSelection();
  // Off until the next Init, so one item counts once.
  if (auto* collider = Object().GetComponent<engine::Collider>()) collider->SetEnabled(false);

  Player* car = manager->Player;
  if (IsEnd) {
    car->CastBrick();
  } else if (car->IsJump) {
    car->StopDG();
  }
}
