#include "game/player/Brick.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/app/AssetCheck.h"
#include "game/level/ObjectPool.h"

bool Brick::InIt() {
  constexpr const char* kFile = "Prefabs/Back/Brick.json";
  MainRigidbody = AssetCheck::Find<engine::RigidBody>(GetTransform(), "", kFile);
  MainFixedJoint = MainRigidbody ? AssetCheck::Find<engine::HingeJoint>(GetTransform(), "", kFile) : nullptr;
  oldV3 = GetTransform().LocalScale();
  return MainFixedJoint != nullptr;
}

void Brick::ToJoint(engine::RigidBody* joint) {
  Object().SetActive(true);
  MainRigidbody->SetKinematic(false);
  MainFixedJoint->SetConnectedBody(joint);
  BaseTranm = &joint->GetTransform();
  IsJoint = true;
  // Each brick is held relative to the one below it, so the holds must run
  // bottom to top; bricks are hung in that order, whatever order the pool made them.
  GetScene().UpdateLast(*this);
}

void Brick::Update() {
  if (!IsJoint) return;
  MainRigidbody->SetVelocity(glm::vec3(0.0f));
  const glm::vec3 base = BaseTranm->Position();
  glm::vec3 p = GetTransform().Position();
  const glm::vec3 clamped{std::clamp(p.x, base.x - 0.1f, base.x + 0.1f), p.y,
                          std::clamp(p.z, base.z - 0.05f, base.z + 0.05f)};
  if (clamped != p) GetTransform().SetPosition(clamped);
}

void Brick::Recycle() {
  IsJoint = false;
  MainRigidbody->SetKinematic(true);
  MainRigidbody->SetVelocity(glm::vec3(0.0f));
  MainFixedJoint->SetConnectedBody(nullptr);
  GetTransform().SetLocalScale(oldV3);
  ObjectPool::Instance()->Recycle(this);
}
