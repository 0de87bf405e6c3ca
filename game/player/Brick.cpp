#include "game/player/Brick.h"

#include <algorithm>

#include "engine/core/LooksShown.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/level/ObjectPool.h"

namespace {

constexpr float kSlabLifetime = 1.0f;
constexpr float kCastTime = 5.0f;
constexpr float kCastMassScale = 5.0f;
constexpr float kSlabDrop = 0.5f;  // world units above its place (under the car's roof)
constexpr float kSlabHop = 0.12f;  // the bounce where it lands
constexpr float kSlabDropTime = 0.3f;

}  // namespace

bool Brick::InIt() {
  constexpr const char* kFile = "Prefabs/Back/Brick.json";
  MainRigidbody = AssetCheck::Find<engine::RigidBody>(GetTransform(), "", kFile);
  MainFixedJoint = MainRigidbody ? AssetCheck::Find<engine::HingeJoint>(GetTransform(), "", kFile) : nullptr;
  oldV3 = GetTransform().LocalScale();
  if (auto* mesh = Object().GetComponent<engine::MeshRenderer>()) mesh->material.color = OwnShade(mesh->material.color);
  // The slab's look on the bridge; without it a laid brick keeps its own.
  engine::Transform* slab = GetTransform().Find("Slab");
  SlabLook = slab ? &slab->Object() : nullptr;
  if (slab) slabRest_ = slab->LocalPosition();
  if (MainFixedJoint) hingeSettings = {MainFixedJoint->Anchor(), MainFixedJoint->Axis(), MainFixedJoint->MassScale()};
  return MainFixedJoint != nullptr;
}

glm::vec4 Brick::OwnShade(glm::vec4 color) {
  // A shade of its own for every brick, so that a stack reads as bricks laid
  // one by one. Taken from the order the bricks are made in (golden-ratio
  // steps spread neighbours apart), not from the game's random numbers,
  // which seeded runs replay.
  const float n = static_cast<float>(made_++);
  const float light = 0.9f + 0.18f * glm::fract(n * 0.618034f);
  const float warm = 0.94f + 0.12f * glm::fract(n * 0.414214f + 0.5f);
  return glm::vec4(glm::min(glm::vec3(color.r * light, color.g * light * warm, color.b * light), 1.0f), color.a);
}

void Brick::ToJoint(engine::RigidBody* joint) {
  // Unseen, a stacked brick is only counted: it stays out of the world, and
  // the stack costs nothing to hold.
  if (!engine::LooksShown()) return;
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
  if (auto* mesh = Object().GetComponent<engine::MeshRenderer>()) mesh->castsShadow = false;
  MainRigidbody->SetKinematic(true);
  MainRigidbody->SetVelocity(glm::vec3(0.0f));
  if (MainFixedJoint) MainFixedJoint->SetConnectedBody(nullptr);
  GetTransform().SetLocalScale(oldV3);
  if (SlabLook) {
    engine::TweenRunner::Of(GetScene()).Kill(*this);
    SlabLook->GetTransform().SetLocalPosition(slabRest_);
    SlabLook->SetActive(false);
  }
  ObjectPool::Instance()->Recycle(this);
}

void Brick::ToFloored(glm::vec3 v3) {
  // The car runs on over the water whether a slab shows under it or not.
  if (engine::LooksShown()) Object().SetActive(true);
  AudioManager::Instance()->Play("铺设");
  GetTransform().SetPosition(v3);
  GetTransform().SetLocalScale({oldV3.x * 2.0f, oldV3.y, oldV3.z * 2.0f});
  if (SlabLook && engine::LooksShown()) {
    SlabLook->SetActive(true);
    DropSlab();
  }
  Invoke("Recycle", kSlabLifetime, [this] { Recycle(); });
}

void Brick::DropSlab() {
  // World units: a fall from above, then one small hop where it lands.
  slabUnit_ = std::max(GetTransform().LossyScale().y, 1e-3f);
  SlabLook->GetTransform().SetLocalPosition(slabRest_ + glm::vec3(0, kSlabDrop / slabUnit_, 0));
  // Only `this` in the closure: it fits std::function's own room, so a slab a frame allocates nothing.
  engine::TweenRunner::Of(GetScene())
      .Float(this, 0.0f, 1.0f, kSlabDropTime,
             [this](float t) {
               const float fall = 1.0f - std::min(t / 0.6f, 1.0f);
               const float hop = t > 0.6f ? kSlabHop * std::sin(3.14159265f * (t - 0.6f) / 0.4f) : 0.0f;
               SlabLook->GetTransform().SetLocalPosition(slabRest_ +
                                                         glm::vec3(0, (kSlabDrop * fall * fall + hop) / slabUnit_, 0));
             })
      .SetEase(engine::Ease::Linear);
}

void Brick::ToCast() {
  IsJoint = false;
  // A thrown brick lays its own shadow; a stacked one shares the car's.
  if (auto* mesh = Object().GetComponent<engine::MeshRenderer>()) mesh->castsShadow = true;
  // Unseen, the thrown bricks stay where they are; the throw's draws still happen.
  if (engine::LooksShown()) MainRigidbody->SetKinematic(false);
  if (MainFixedJoint) {
    MainFixedJoint->SetConnectedBody(nullptr);
    Object().DestroyComponent(*MainFixedJoint);
    MainFixedJoint = nullptr;
  }
  const float a = static_cast<float>(engine::Random::Range(-2, 2));
  MainRigidbody->AddImpulse({a, 1.0f, 2.0f * GetTransform().Position().y});
  Invoke("CastEnd", kCastTime, [this] { CastEnd(); });
}

void Brick::CastEnd() {
  engine::HingeJointSettings settings = hingeSettings;
  settings.massScale = kCastMassScale;
  MainFixedJoint = &Object().AddComponent<engine::HingeJoint>(settings);
  Recycle();
}
