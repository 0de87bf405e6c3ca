/*
 * Eases the camera after the car's body. Show needs the Player to exist, as it stores the offset
 * Update keeps.
 */
#include "game/player/CameraScript.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

void CameraScript::Show() {
  difference = SceneManger::Instance()->Player->GetTransform().Position() - GetTransform().Position();
  Isplay = true;
}

void CameraScript::Update() {
  if (!Isplay) return;
  const glm::vec3 target = SceneManger::Instance()->Player->GetTransform().Position() - difference;
  // A 0.02 s frame closes 4% of the gap; the clamp stops overshoot.
  const float t = std::clamp(2.0f * engine::Time::DeltaTime(), 0.0f, 1.0f);
  GetTransform().SetPosition(glm::mix(GetTransform().Position(), target, t));
}
