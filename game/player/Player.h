#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class RigidBody;
class AnimationPlayer;
class MeshRenderer;
class ParticleEffect;
class TextLabel;
}  // namespace engine
class Brick;
class CountLabel;

/// The player's car: drives itself along +z, follows the drag sideways and
/// carries the brick stack. The body (this object) only moves forward; the
/// model (`Car`) takes the steering.
class Player : public engine::Component {
 public:
  bool IsPlay = false;
  /// One list per column, bottom brick first.
  std::vector<std::vector<Brick*>> bricks;
  engine::TextLabel* BrickText = nullptr;
  int BrickSum = 0;
  /// The count as the car crossed the finish, and how the run ended ("landed", "cast" or "fell"),
  /// for the run's events.
  int BricksAtFinish = 0;
  const char* Ending = "landed";
  /// Units per second.
  float MaxSpeed = 70.0f;
  float Speed = 50.0f;
  bool Isend = false;
  engine::ParticleEffect* EndFX1 = nullptr;
  engine::ParticleEffect* EndFX2 = nullptr;
  bool IsJump = false;

  /// Takes the parts of the car template it drives; false (reported) when one is missing.
  bool Init();
  void SetPoint();
  void Show();
  void Continue();
  void Update() override;

  /// Changes the count by `C` and the shown stack with it (at most 150
  /// bricks shown); at 0 or below the stack empties and the car stops.
  void AddBrick(int C);
  /// Count to 0, every brick back to the pool.
  void DeleteAll();

  /// The model, which takes the steering (the first child of "Car"); null until Init.
  engine::Transform* Model() const { return Car; }
  /// How far the model moves sideways for a horizontal drag of `dragPixels`: the
  /// drag in screen heights, the same at any frame rate and pixel density.
  static float SteerDistance(float dragPixels);
  /// The count over the stack (null until Init found it).
  CountLabel* Counter() const { return countLabel_; }
  /// The finish trigger: stop steering and run straight on, laying bricks as a bridge.
  void EndPlay();
  /// A tile reached during the final jump: the jump ends on it, and the run.
  void StopDG();
  /// The last tile: the car stops and throws every stacked brick; the run ends 3 s later.
  void CastBrick();
  /// A gate was passed: a burst of light at it, in a colour for a good or a bad gate.
  void GatePassed(bool good);

 private:
  void OnMove();
  void OnRote();
  void SpawnBridge(bool Isplus);
  /// World height of the highest brick's top face (the model's floor when the stack is empty).
  float StackTop() const;
  /// One frame of the finish run: faster and faster, one brick per 5.48 units.
  void OnEndMove();
  /// Out of bricks on the finish run: one arc 100 ahead and 5 down.
  void OnJump();
  /// The jump ended without a tile stopping it: landed by the last tile, or into the water.
  void OnJumpEnd();
  /// The car has sunk: the run ends.
  void OnSinkEnd();
  void OnOpenEndUI();
  /// The model back in place, upright, facing +z.
  void ResetPose();
  /// Rings spreading on the water where the car went in, one after another (looks only).
  void SpreadRipples();

  engine::RigidBody* _rigidbody = nullptr;
  engine::Transform* Car = nullptr;
  engine::Transform* BrickPointBase = nullptr;
  engine::AnimationPlayer* CarAnim = nullptr;
  engine::ParticleEffect* DeathFx = nullptr;
  engine::ParticleEffect* SplashMist = nullptr;
  engine::ParticleEffect* JumpTrail = nullptr;
  engine::ParticleEffect* GateGoodFx = nullptr;
  engine::ParticleEffect* GateBadFx = nullptr;
  int BrickIndex = 0;
  /// Pointer x in pixels at the previous frame of a drag.
  float oldX = 0.0f;
  int BrickBefore = 0;
  float TiemScen = 0.0f;
  float TimeSurplus = 0.0f;
  CountLabel* countLabel_ = nullptr;
  std::vector<engine::MeshRenderer*> ripples_;
  glm::vec3 rippleAt_{0.0f};  // where the car went in, on the surface
};
