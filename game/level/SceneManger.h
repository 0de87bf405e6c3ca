#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "game/core/SingleMono.h"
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
  /// Told of every gate passed, after its change is applied: the operation, its number and the
  /// board's colour. The run's HUD floats the change up from the stack (a screen, above the level).
  std::function<void(ItemEnum, int, glm::vec4)> GatePassed;

  void Init();
  void Show();
  void PlayerAddBrick(int C);
  /// Ends the run: the end screen, the car onto the tile reached, the level
  /// cleared away, the celebration.
  void OpenEndUI();
  /// Game seconds since the run started (for the run's events).
  double RunSeconds() const;
  /// Applies a gate's operation to the car's count.
  void GetItem(ItemEnum itemEnum, int valve);
  /// Returns every gate in play to the pool.
  void RenItem();

  /// The finish tile reached last in this run, or null.
  EndSceneItem* EndValue() const { return endValue; }
  void EndValue(EndSceneItem* value) { endValue = value; }
  /// Starts (true) or stops (false) the celebration around the car.
  void OnEndFX(bool endfx);

 private:
  double runStartedAt_ = 0.0;
  void LoadPlayer();
  /// Lays out this run's gate pairs from the pool.
  void NewloadItem();
  /// Places the finish zone (once) and arms its ten tiles for this run.
  void SetEndScene();
  /// Sets the car down on the tile reached and counts the level as cleared.
  void PlayGotoEndItem();
  /// One step of the celebration: a random effect; returns the pause after it.
  float PlayFX();

  bool Play = false;
  engine::Transform* Scene = nullptr;
  engine::Transform* Trmcamera = nullptr;
  engine::Transform* TrmEndScene = nullptr;
  EndSceneItem* endValue = nullptr;
  std::vector<ItemEnum> itemEnums;
  int BrickTop = 300;
};
