/*
 * Drives the car through a run: forward travel and steering on the track, then the finish run that
 * spends bricks on a bridge, and last a jump, a fall or a throw. Init must succeed before the rest
 * is used, and Show starts a run. Update then follows two flags: IsPlay for the track, Isend for
 * the finish run; with both off, tweens and callbacks move things. AddBrick is the hub: it changes
 * BrickSum, mirrors it into the label and the columns in bricks, and at zero leaves the current
 * phase. BrickSum is the real count, while the columns show at most 150 of it.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SaturatingInt.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Screen.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/level/EndSceneItem.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/player/BridgePace.h"
#include "game/player/CountLabel.h"

namespace {

// Steering: a drag moves the car by the same distance whatever the frame rate
// and the screen's pixel density. The distance is the drag in screen heights,
// tuned so that a 960-pixel-tall screen at 60 frames a second steers as the
// game always has (pixels x frame time x 1.5).
constexpr float kSteerFactor = 1.5f;
constexpr float kSteerReferenceHeight = 960.0f;
constexpr float kSteerNominalFrame = 1.0f / 60.0f;
// World units the car may stray to either side of x = 0.
constexpr float kSteerLimit = 9.0f;
constexpr float kSpeedFloor = 30.0f;
// Equal to CountLabel::kShownCap, so the label starts growing by tier just where the stack stops
// growing; change both together.
constexpr int kMaxShownBricks = 150;
constexpr float kBrickHeight = 0.4f;

constexpr const char* kFile = "Player/Player.json";

// The finish run.
constexpr float kEndTimeScale = 5.0f;
// The time per brick is TiemScen / 500: once TiemScen has settled at 5, a brick goes every 0.01 s.
constexpr float kBricksPerTimeScale = 500.0f;
constexpr float kEffectSpin = 5.0f;  // degrees per frame
constexpr float kJumpAhead = 100.0f;
constexpr float kJumpDown = 5.0f;
constexpr float kJumpHeight = 10.0f;
constexpr float kJumpTime = 1.5f;
constexpr float kLandingReach = 20.0f;
constexpr float kSinkDepth = 3.0f;
constexpr float kSinkTime = 3.0f;
constexpr float kCastToEnd = 3.0f;
// The fall's ripples. The jump ends 0.2 under the finish zone's water (tools/make_level.py), and
// the rings lie just over it.
constexpr float kSurfaceOverSplash = 0.23f;
constexpr float kRippleTime = 1.8f;  // seconds a ring spreads and fades
constexpr float kRippleGap = 0.35f;  // between one ring and the next
constexpr float kRippleFrom = 3.0f;  // width as it starts, in units
constexpr float kRippleTo = 17.0f;   // width as it fades out
constexpr float kRippleAlpha = 0.8f;

}  // namespace

// Order matters: the parts the run needs are looked up first, and a missing one ends Init with
// false. SetPoint comes last and reads SceneManger's instance, so that must exist by now.
bool Player::Init() {
  engine::Transform& body = GetTransform();
  _rigidbody = AssetCheck::Find<engine::RigidBody>(body, "", kFile);
  if (!_rigidbody) return false;
  engine::Transform* carNode = body.Find("Car");
  Car = carNode ? carNode->Child(0) : nullptr;
  if (!Car) {
    AssetCheck::Missing(kFile, "the object \"Car\" with the model as its first child is missing");
    return false;
  }
  const std::string model = "Car/" + Car->Object().Name();
  // The model's collider is what drives through the gates and the finish.
  if (!AssetCheck::Find<engine::Collider>(*Car, "", kFile)) return false;
  engine::Transform* canvas = Car->Find("Canvas");
  engine::Transform* counter = canvas ? canvas->Child(0) : nullptr;
  engine::Transform* counterText = counter ? counter->Child(0) : nullptr;
  BrickText = counterText ? counterText->Object().GetComponent<engine::TextLabel>() : nullptr;
  if (!BrickText) {
    AssetCheck::Missing(kFile, "the brick counter (a TextLabel on the first child of the first child of \"" + model +
                                   "/Canvas\") is missing");
    return false;
  }
  BrickPointBase = Car->Find("BrickPoint");
  if (!BrickPointBase || BrickPointBase->ChildCount() == 0) {
    AssetCheck::Missing(kFile, "\"" + model + "/BrickPoint\" with a child per brick column is missing");
    return false;
  }
  for (int i = 0; i < BrickPointBase->ChildCount(); ++i)
    if (!AssetCheck::Find<engine::RigidBody>(*BrickPointBase->Child(i), "", kFile)) return false;
  // The finish effects, the fall's splash and the jump animation are looks only: without them the run plays on.
  EndFX1 = AssetCheck::Find<engine::ParticleEffect>(*Car, "vfx1", kFile, true);
  EndFX2 = AssetCheck::Find<engine::ParticleEffect>(*Car, "vfx2", kFile, true);
  CarAnim = AssetCheck::Find<engine::AnimationPlayer>(*carNode, "", kFile, true);
  DeathFx = AssetCheck::Find<engine::ParticleEffect>(*Car, "DeathFx", kFile, true);
  SplashMist = AssetCheck::Find<engine::ParticleEffect>(*Car, "SplashMist", kFile, true);
  JumpTrail = AssetCheck::Find<engine::ParticleEffect>(*Car, "JumpTrail", kFile, true);
  GateGoodFx = AssetCheck::Find<engine::ParticleEffect>(*Car, "GateGoodFx", kFile, true);
  GateBadFx = AssetCheck::Find<engine::ParticleEffect>(*Car, "GateBadFx", kFile, true);
  // Cleared first so that a second Init doesn't list the same rings twice.
  ripples_.clear();
  if (engine::Transform* rings = body.Find("Ripples"))
    for (int i = 0; i < rings->ChildCount(); ++i)
      if (auto* ring = AssetCheck::Find<engine::MeshRenderer>(*rings->Child(i), "", kFile, true))
        ripples_.push_back(ring);

  // The counter rides over the top of the stack, turned to the camera and drawn over the scene.
  countLabel_ = AssetCheck::Find<CountLabel>(*Car, "Canvas", kFile);
  if (!countLabel_) return false;
  countLabel_->Init(BrickText);

  // One empty column per child of BrickPoint; SpawnBridge uses the same index for the column and
  // for the child it stands on.
  bricks.assign(static_cast<size_t>(BrickPointBase->ChildCount()), {});
  BrickIndex = 0;
  SetPoint();
  return true;
}

void Player::SetPoint() {
  GetTransform().SetPosition(SceneManger::Instance()->pointStart);
  if (Car) Car->SetPosition(glm::vec3(0.0f));
  if (BrickText) BrickText->Object().GetTransform().Parent()->Object().SetActive(true);
  if (countLabel_) countLabel_->Reset();
}

void Player::Show() {
  // The speed restarts at 50 and gains 1 unit per second in OnMove, so it reaches the 70 limit
  // after 20 s.
  MaxSpeed = 70.0f;
  Speed = 50.0f;
  SetPoint();
  if (EndFX1) EndFX1->Object().SetActive(false);
  if (BrickText) {
    BrickText->Object().GetTransform().Parent()->Object().SetActive(true);
    BrickText->SetText(std::to_string(BrickSum));
  }
  if (Car) Car->SetRotation(glm::quat(1, 0, 0, 0));
  GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  IsPlay = true;
}

void Player::Update() {
  if (IsPlay) {
    OnMove();
    OnRote();
  } else if (Isend) {
    OnEndMove();
  }
  if (countLabel_) countLabel_->SetStackTop(StackTop());
}

// Reads where the bricks really are instead of multiplying a count, as the stack stops growing at
// 150 and its bricks hang on hinges. Half a brick is added to get from a brick's position to its
// top face; over an empty car the car's own height counts.
float Player::StackTop() const {
  float top = Car ? Car->Position().y : 0.0f;
  for (const auto& column : bricks)
    if (!column.empty()) top = std::max(top, column.back()->GetTransform().Position().y + kBrickHeight / 2);
  return top;
}

void Player::OnMove() {
  const float dt = engine::Time::DeltaTime();
  Speed = std::clamp(Speed + dt, kSpeedFloor, MaxSpeed);
  engine::Transform& body = GetTransform();
  _rigidbody->MovePosition(body.Position() + body.Forward() * Speed * dt);
}

void Player::OnRote() {
  const float pointerX = engine::Pointer::Position().x;
  if (engine::Pointer::Pressed()) {
    // A new press only sets the reference point, so the car doesn't leap by the distance between
    // the last release and this touch.
    oldX = pointerX;
  } else if (engine::Pointer::Held()) {
    const glm::vec3 p = Car->Position();
    const float x = std::clamp(p.x + SteerDistance(pointerX - oldX), -kSteerLimit, kSteerLimit);
    Car->SetPosition({x, p.y, p.z});
    // Updated even when the car is held at the limit, so dragging back moves it at once instead of
    // first undoing the excess drag.
    oldX = pointerX;
  }
}

// On a 960-pixel-high screen a 100-pixel drag gives 100 x 1 x 1/60 x 1.5 = 2.5 units; at 1920
// pixels it takes 200 pixels to go as far. The height is held at 1 or more to avoid dividing by
// zero.
float Player::SteerDistance(float dragPixels) {
  const float height = static_cast<float>(std::max(engine::Screen::Height(), 1));
  return dragPixels * (kSteerReferenceHeight / height) * kSteerNominalFrame * kSteerFactor;
}

// Gives back the count held before the last change. With 12 bricks and a loss of 20, AddBrick
// keeps 12 in BrickBefore and DeleteAll sets the sum to 0, so this adds 12 again. It relies on no
// other AddBrick call with a non-zero amount in between, as that would overwrite BrickBefore.
void Player::Continue() {
  Isend = false;
  IsPlay = true;
  AddBrick(BrickBefore);
}

void Player::AddBrick(int C) {
  if (C == 0) return;
  const int old = BrickSum;
  // Saturating, because a plain int addition that overflows is undefined behaviour.
  BrickSum = engine::SaturatingAdd(old, C);
  BrickBefore = old;
  if (BrickText) BrickText->SetText(BrickSum < 0 ? "0" : std::to_string(BrickSum));
  if (countLabel_) {
    countLabel_->SetCount(BrickSum);
    countLabel_->Pop(C);
  }

  // Out of bricks: on the track the continue screen opens, in the finish run the car jumps. The
  // flags are cleared only afterwards, since they decide which of the two happens.
  if (BrickSum <= 0) {
    DeleteAll();
    if (IsPlay) {
      GlobalCanvas::Instance()->OpenUI("ContinueUI", UILayer::Middle);
      if (BrickText) BrickText->SetText("0");
    } else if (Isend) {
      IsJump = true;
      OnJump();
    }
    Isend = false;
    IsPlay = false;
    return;
  }

  const int sign = C > 0 ? 1 : -1;
  // Number of bricks to add to or take from the visible stack, which may be less than C. Going
  // from 200 to 130, the stack showed 150, so only 150 - 130 = 20 are removed; going from 200 to
  // 160 it stays as it is.
  long long n = 0;
  if (C > 0) {
    if (old >= kMaxShownBricks) return;
    n = C;
  } else if (BrickSum > kMaxShownBricks) {
    return;
  } else if (old <= kMaxShownBricks) {
    n = -static_cast<long long>(C);
  } else {
    n = kMaxShownBricks - BrickSum;
  }

  const int columns = static_cast<int>(bricks.size());
  if (columns == 0) return;
  for (long long i = 0; i < n; ++i) {
    // Stops at the cap partway through a gain: from 148 with C = 10, two bricks are added and the
    // third pass returns.
    if (sign > 0 && old + i == kMaxShownBricks) {
      engine::Log::Info("退出");
      return;
    }
    SpawnBridge(sign > 0);
    // BrickIndex is the column the next brick goes to, wrapping both ways. With 3 columns, four
    // bricks from index 0 land in 0, 1, 2, 0 and leave the index at 1; removal then starts at
    // column 0 and goes on with 2, the exact reverse.
    BrickIndex += sign;
    if (BrickIndex == -1) BrickIndex = columns - 1;
    if (BrickIndex > columns - 1) BrickIndex = 0;
  }
}

void Player::SpawnBridge(bool Isplus) {
  const int columns = static_cast<int>(bricks.size());
  if (Isplus) {
    Brick* brick = ObjectPool::Instance()->GetBrick();
    // With no brick from the pool the stack just isn't drawn higher; BrickSum was already updated
    // by AddBrick.
    if (!brick) return;
    std::vector<Brick*>& column = bricks[static_cast<size_t>(BrickIndex)];
    engine::RigidBody* anchor = nullptr;
    if (!column.empty()) {
      Brick* top = column.back();
      brick->GetTransform().SetPosition(top->GetTransform().Position() + glm::vec3(0, kBrickHeight, 0));
      // Each brick hangs from the one below it, and the lowest from the column's base, so a column
      // is a chain of hinges.
      anchor = top->MainRigidbody;
    } else {
      engine::Transform* base = BrickPointBase->Child(BrickIndex);
      brick->GetTransform().SetPosition(base->Position());
      anchor = base->Object().GetComponent<engine::RigidBody>();
    }
    brick->ToJoint(anchor);
    column.push_back(brick);
  } else {
    // The last brick went into the column before BrickIndex, so that is the one to take from;
    // AddBrick moves the index back afterwards.
    const int index = BrickIndex == 0 ? columns - 1 : BrickIndex - 1;
    std::vector<Brick*>& column = bricks[static_cast<size_t>(index)];
    if (column.empty()) return;
    Brick* top = column.back();
    top->Recycle();
    column.pop_back();
  }
}

// Also resets the sum, so a loss greater than the stack doesn't leave a negative count behind.
// Columns are emptied from the top, so a brick goes back before the one it hangs from.
void Player::DeleteAll() {
  BrickSum = 0;
  BrickIndex = 0;
  for (auto& column : bricks) {
    while (!column.empty()) {
      column.back()->Recycle();
      column.pop_back();
    }
  }
}

void Player::EndPlay() {
  // Kept here because the finish run spends BrickSum from now on.
  BricksAtFinish = BrickSum;
  Isend = true;
  IsPlay = false;
  if (EndFX1) EndFX1->Object().SetActive(true);
  if (Car) {
    const glm::vec3 p = Car->Position();
    Car->SetPosition({0.0f, p.y, p.z});
  }
  // OnEndMove moves at Sumlength / TiemScen, so this start value makes the finish run begin at
  // about MaxSpeed, whatever Speed had reached.
  TiemScen = SceneManger::Instance()->Sumlength / MaxSpeed;
}

void Player::OnEndMove() {
  const float dt = engine::Time::DeltaTime();
  if (EndFX1) {
    engine::Transform& fx = EndFX1->GetTransform();
    fx.SetLocalRotation(fx.LocalRotation() * glm::angleAxis(glm::radians(kEffectSpin), glm::vec3(0, 0, 1)));
  }
  // Eases towards 5, which carries the speed towards Sumlength / 5. Capping the step at 1 keeps a
  // very long frame from overshooting the target.
  TiemScen += (kEndTimeScale - TiemScen) * std::min(dt, 1.0f);
  engine::Transform& body = GetTransform();
  _rigidbody->MovePosition(body.Position() + body.Forward() * (SceneManger::Instance()->Sumlength / TiemScen) * dt);

  // Time carries over between frames so the pace doesn't depend on the frame rate. At 0.01 s per
  // brick, a frame of 0.0167 s pays one brick and keeps 0.0067 s; the next has 0.0234 s and pays
  // two.
  TimeSurplus += dt;
  const BridgePace pace = PaceBridge(TimeSurplus, TiemScen / kBricksPerTimeScale);
  if (pace.bricks == 0) return;
  AddBrick(-pace.bricks);
  TimeSurplus = pace.surplus;
  // One slab per frame at most, also when the brick just taken started the jump.
  if (Brick* slab = ObjectPool::Instance()->GetBrick()) slab->ToFloored(body.Position());
}

void Player::GatePassed(bool good) {
  if (engine::ParticleEffect* fx = good ? GateGoodFx : GateBadFx) fx->Play();
}

// The tween moves the whole object along world axes, 100 units on in z and 5 down. AddBrick clears
// Isend right after this call, so OnEndMove doesn't push the body at the same time.
void Player::OnJump() {
  engine::Transform& body = GetTransform();
  const glm::vec3 target = body.Position() + glm::vec3(0, 0, 1) * kJumpAhead + glm::vec3(0, -1, 0) * kJumpDown;
  engine::TweenRunner::Of(GetScene()).Jump(Object(), target, kJumpHeight, 1, kJumpTime).OnComplete([this] {
    OnJumpEnd();
  });
  if (CarAnim) CarAnim->Play();
  if (JumpTrail) JumpTrail->Play();
  AudioManager::Instance()->Cue("Jump");
}

// Ends a jump early and goes straight to the end screen, leaving Ending unchanged.
void Player::StopDG() {
  engine::TweenRunner::Of(GetScene()).Kill(Object());
  if (JumpTrail) JumpTrail->Stop();
  IsJump = false;
  SceneManger::Instance()->OpenEndUI();
  if (CarAnim) {
    CarAnim->Stop();
    CarAnim->Sample();
  }
  ResetPose();
}

void Player::OnJumpEnd() {
  if (JumpTrail) JumpTrail->Stop();
  // Only the distance in z counts: within 20 units of the tile is a landing. With no tile the jump
  // is a fall, and IsJump then stays set until OnSinkEnd.
  const EndSceneItem* tile = SceneManger::Instance()->EndValue();
  engine::Transform& body = GetTransform();
  if (tile && std::abs(body.Position().z - tile->GetTransform().Position().z) < kLandingReach) {
    IsJump = false;
    SceneManger::Instance()->OpenEndUI();
    if (CarAnim) CarAnim->Sample();
    ResetPose();
    return;
  }
  if (DeathFx) DeathFx->Play();
  if (countLabel_) countLabel_->Leave();
  if (SplashMist) SplashMist->Play();
  SpreadRipples();
  AudioManager::Instance()->Play("落水");
  if (CarAnim) CarAnim->Sample();
  engine::TweenRunner::Of(GetScene())
      .MoveAxis(Object(), engine::Axis::Y, body.Position().y - kSinkDepth, kSinkTime)
      .OnComplete([this] { OnSinkEnd(); });
}

void Player::SpreadRipples() {
  const glm::vec3 car = Car->Position();
  // The rings are the car's children but stay on the surface as it sinks: each step sets them there.
  rippleAt_ = {car.x, GetTransform().Position().y + kSurfaceOverSplash, car.z};
  engine::TweenRunner& tweens = engine::TweenRunner::Of(GetScene());
  for (size_t i = 0; i < ripples_.size(); ++i) {
    engine::MeshRenderer* ring = ripples_[i];
    ring->Object().SetActive(true);
    // Ends a spread still running from an earlier fall, so two tweens don't set the same ring.
    tweens.Kill(*ring);
    const float delay = kRippleGap * static_cast<float>(i);
    // Holds no more than std::function keeps without allocating.
    const auto show = [this, ring](float step) {
      const float p = std::clamp(step, 0.0f, 1.0f);
      // Eases out, quick at first: halfway through, p = 0.5 gives a width of 3 + 14 x 0.75 = 13.5.
      const float width = kRippleFrom + (kRippleTo - kRippleFrom) * (1.0f - (1.0f - p) * (1.0f - p));
      engine::Transform& t = ring->GetTransform();
      t.SetPosition(rippleAt_);
      t.SetLocalScale(step < 0.0f ? glm::vec3(0.0f) : glm::vec3(width, 1.0f, width));
      ring->material.color.a = kRippleAlpha * (1.0f - p) * std::sqrt(1.0f - p);
    };
    // Hides the ring at once, before the tween's first step, as it was just made active with the
    // size of its last use.
    show(-1.0f);
    // The delay is built into the range: below 0 the ring has no size. The second ring runs from
    // -0.35 / 1.8 to 1 over 2.15 s, so it crosses 0 after 0.35 s and then spreads for 1.8 s like
    // the first. This holds only with linear easing.
    tweens.Float(ring, -delay / kRippleTime, 1.0f, delay + kRippleTime, show)
        .SetEase(engine::Ease::Linear)
        .OnComplete([ring] { ring->Object().SetActive(false); });
  }
}

void Player::OnSinkEnd() {
  IsJump = false;
  Ending = "fell";
  SceneManger::Instance()->OpenEndUI();
  ResetPose();
}

void Player::CastBrick() {
  Isend = false;
  IsPlay = false;
  std::vector<std::vector<Brick*>> thrown(bricks.size());
  // Leaves the same number of columns, all empty, so StackTop no longer follows the flying bricks
  // and DeleteAll can't recycle them a second time.
  thrown.swap(bricks);
  for (const std::vector<Brick*>& column : thrown)
    for (Brick* brick : column) brick->ToCast();
  AudioManager::Instance()->Play("BricksCast");
  // The count runs down as the bricks fly, instead of standing still over an emptying car.
  if (countLabel_) countLabel_->DrainOver(BrickSum, kCastToEnd * 0.5f);
  if (JumpTrail) JumpTrail->Stop();
  AudioManager::Instance()->Cue("Jackpot");
  // IsJump is also set while the car sinks, so a throw stops either motion before the pose is
  // reset.
  if (IsJump) {
    engine::TweenRunner::Of(GetScene()).Kill(Object());
    IsJump = false;
    if (CarAnim) {
      CarAnim->Stop();
      CarAnim->Sample();
    }
    ResetPose();
  }
  Invoke("OnOpenEndUI", kCastToEnd, [this] { OnOpenEndUI(); });
}

void Player::OnOpenEndUI() {
  Ending = "cast";
  SceneManger::Instance()->OpenEndUI();
}

// Undoes the sideways steering and any turn left by the jump; the body keeps its position, so the
// car stays where the run ended.
void Player::ResetPose() {
  if (!Car) return;
  Car->SetLocalPosition(glm::vec3(0.0f));
  Car->SetRotation(glm::quat(1, 0, 0, 0));
  GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
}
