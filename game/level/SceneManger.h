#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "game/singletons/SingleMono.h"
#include "game/level/ItemEnum.h"

class Player;
class EndSceneItem;
class ItemScript;

/// The run hub: builds the level once, loads the car, starts and ends runs.
/// The car, gates, finish zone and screens meet through its public fields.
class SceneManger : public SolvEngine::SingleMono<SceneManger> {
 public:
  /// World positions of the level's "CarStart" and "CarEnd".
  glm::vec3 pointStart{0.0f};
  glm::vec3 pointEnd{0.0f};
  int BrickStart = 0;
  /// The generator's running estimate of the car's brick count.
  int BrickMax = 0;
  class Player* Player = nullptr;
  /// Length of the finish run, in units.
  float Sumlength = 0.0f;
  engine::Transform* EndFXS = nullptr;
  std::vector<ItemScript*> itemScripts;

  void Init();
  void Show();
  void PlayerAddBrick(int C);
  void OpenEndUI();
  /// Applies a gate's operation to the car's count.
  void GetItem(ItemEnum itemEnum, int valve);
  /// Returns every gate in play to the pool.
  void RenItem();

  EndSceneItem* EndValue() const { return endValue; }
  void EndValue(EndSceneItem* value) { endValue = value; }

 private:
  void LoadPlayer();
  /// Lays out this run's gate pairs from the pool.
  void NewloadItem();

  bool Play = false;
  engine::Transform* Scene = nullptr;
  engine::Transform* Trmcamera = nullptr;
  engine::Transform* TrmEndScene = nullptr;
  EndSceneItem* endValue = nullptr;
  std::vector<ItemEnum> itemEnums;
  int BrickTop = 300;
};
