#include "game/player/Player.h"

#include <algorithm>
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
#include "engine/render/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "game/app/AssetCheck.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/ui/GlobalCanvas.h"

namespace {

constexpr float kSteerFactor = 1.5f;
constexpr float kSteerLimit = 9.0f;
constexpr float kSpeedFloor = 30.0f;
constexpr int kMaxShownBricks = 150;
constexpr float kBrickHeight = 0.4f;

constexpr const char* kFile = "Player/Player.json";

}  // namespace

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
  // The finish effects and the jump animation are looks only: without them the run plays on.
  EndFX1 = AssetCheck::Find<engine::ParticleEffect>(*Car, "vfx1", kFile, true);
  EndFX2 = AssetCheck::Find<engine::ParticleEffect>(*Car, "vfx2", kFile, true);
  CarAnim = AssetCheck::Find<engine::AnimationPlayer>(*carNode, "", kFile, true);

  // The counter is turned once to face the camera (labels read from their −z side); the car never
  // turns, so it stays facing it.
  if (engine::Component* camera = GetScene().MainCamera()) {
    const glm::vec3 toCamera = camera->GetTransform().Position() - counter->Position();
    if (glm::length(toCamera) > 1e-4f)
      counter->SetRotation(glm::quatLookAt(glm::normalize(toCamera), glm::vec3(0, 1, 0)));
  }

  bricks.assign(static_cast<size_t>(BrickPointBase->ChildCount()), {});
  BrickIndex = 0;
  SetPoint();
  return true;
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

float Player::SteerFactor() { return kSteerFactor; }

void Player::Continue() {
  Isend = false;
  IsPlay = true;
  AddBrick(BrickBefore);
}

void Player::AddBrick(int C) {
  if (C == 0) return;
  const int old = BrickSum;
  BrickSum = engine::SaturatingAdd(old, C);
  BrickBefore = old;
  if (BrickText) BrickText->SetText(BrickSum < 0 ? "0" : std::to_string(BrickSum));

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
