#include "game/player/Player.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/player/CountLabel.h"
#include "game/ui/GlobalCanvas.h"

namespace {

constexpr float kSteerFactor = 1.5f;
constexpr float kSteerLimit = 9.0f;
constexpr float kSpeedFloor = 30.0f;
constexpr int kMaxShownBricks = 150;
constexpr float kBrickHeight = 0.4f;

template <class T>
T* Required(engine::Transform* node, const char* what) {
  T* c = node ? node->Object().GetComponent<T>() : nullptr;
  if (!c) engine::Log::Error(std::string("player: Player/Player.json: ") + what + " is missing; fix the car template");
  return c;
}

}  // namespace

void Player::Init() {
  engine::Transform& body = GetTransform();
  _rigidbody = Object().GetComponent<engine::RigidBody>();
  engine::Transform* carNode = body.Find("Car");
  Car = carNode ? carNode->Child(0) : nullptr;
  if (!_rigidbody || !Car) {
    engine::Log::Error(
        "player: Player/Player.json needs a RigidBody on the root and a child \"Car\" with the model as "
        "its first child; fix the car template");
    return;
  }
  EndFX1 = Required<engine::ParticleEffect>(Car->Find("vfx1"), "the particle effect on \"Car/<model>/vfx1\"");
  EndFX2 = Required<engine::ParticleEffect>(Car->Find("vfx2"), "the particle effect on \"Car/<model>/vfx2\"");
  CarAnim = Required<engine::AnimationPlayer>(carNode, "the animation player on \"Car\"");

  engine::Transform* canvas = Car->Find("Canvas");
  engine::Transform* counter = canvas ? canvas->Child(0) : nullptr;
  BrickText = Required<engine::TextLabel>(counter ? counter->Child(0) : nullptr,
                                          "the counter label (\"Canvas\" → first child → first child)");
  countLabel_ = Required<CountLabel>(canvas, "the CountLabel on \"Car/<model>/Canvas\"");
  if (countLabel_) countLabel_->Init(BrickText);

  BrickPointBase = Car->Find("BrickPoint");
  bricks.assign(BrickPointBase ? static_cast<size_t>(BrickPointBase->ChildCount()) : 0, {});
  BrickIndex = 0;
  SetPoint();
}

void Player::SetPoint() {
  GetTransform().SetPosition(SceneManger::Instance()->pointStart);
  if (Car) Car->SetPosition(glm::vec3(0.0f));
  if (BrickText) BrickText->Object().GetTransform().Parent()->Object().SetActive(true);
}

void Player::Show() {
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
  }
  if (countLabel_) countLabel_->SetStackTop(StackTop());
}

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
    oldX = pointerX;
  } else if (engine::Pointer::Held()) {
    const glm::vec3 p = Car->Position();
    const float x =
        std::clamp(p.x + (pointerX - oldX) * engine::Time::DeltaTime() * kSteerFactor, -kSteerLimit, kSteerLimit);
    Car->SetPosition({x, p.y, p.z});
    oldX = pointerX;
  }
}

void Player::Continue() {
  Isend = false;
  IsPlay = true;
  AddBrick(BrickBefore);
}

void Player::AddBrick(int C) {
  if (C == 0) return;
  const int old = BrickSum;
  // 64-bit sum: the count saturates at the int range instead of overflowing.
  const long long sum = static_cast<long long>(old) + C;
  BrickSum =
      static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  BrickBefore = old;
  if (BrickText) BrickText->SetText(sum < 0 ? "0" : std::to_string(BrickSum));
  if (countLabel_) countLabel_->Pop(C);

  if (BrickSum <= 0) {
    DeleteAll();
    if (IsPlay) {
      GlobalCanvas::Instance()->OpenUI("ContinueUI", UILayer::Middle);
      if (BrickText) BrickText->SetText("0");
    } else if (Isend) {
      IsJump = true;
    }
    Isend = false;
    IsPlay = false;
    return;
  }

  const int sign = C > 0 ? 1 : -1;
  long long n = 0;
  if (C > 0) {
    if (old >= kMaxShownBricks) return;
    n = C;
  } else if (sum > kMaxShownBricks) {
    return;
  } else if (old <= kMaxShownBricks) {
    n = -static_cast<long long>(C);
  } else {
    n = kMaxShownBricks - sum;
  }

  const int columns = static_cast<int>(bricks.size());
  if (columns == 0) return;
  for (long long i = 0; i < n; ++i) {
    if (sign > 0 && old + i == kMaxShownBricks) {
      engine::Log::Info("退出");
      return;
    }
    SpawnBridge(sign > 0);
    BrickIndex += sign;
    if (BrickIndex == -1) BrickIndex = columns - 1;
    if (BrickIndex > columns - 1) BrickIndex = 0;
  }
}

void Player::SpawnBridge(bool Isplus) {
  const int columns = static_cast<int>(bricks.size());
  if (Isplus) {
    Brick* brick = ObjectPool::Instance()->GetBrick();
    if (!brick) return;
    std::vector<Brick*>& column = bricks[static_cast<size_t>(BrickIndex)];
    engine::RigidBody* anchor = nullptr;
    if (!column.empty()) {
      Brick* top = column.back();
      brick->GetTransform().SetPosition(top->GetTransform().Position() + glm::vec3(0, kBrickHeight, 0));
      anchor = top->MainRigidbody;
    } else {
      engine::Transform* base = BrickPointBase->Child(BrickIndex);
      brick->GetTransform().SetPosition(base->Position());
      anchor = base->Object().GetComponent<engine::RigidBody>();
    }
    brick->ToJoint(anchor);
    column.push_back(brick);
  } else {
    const int index = BrickIndex == 0 ? columns - 1 : BrickIndex - 1;
    std::vector<Brick*>& column = bricks[static_cast<size_t>(index)];
    if (column.empty()) return;
    Brick* top = column.back();
    top->Recycle();
    column.pop_back();
  }
}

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
