/*
 * Runs a gate from the pool and back. Init finds its parts once per clone; Show then arms it for
 * each use, and the caller links the pair through entanglement afterwards. A trigger entry settles
 * which board of the pair is taken, and Take applies the operation to the car, announces it and
 * recycles the gate, which disarms the partner. Objects are reused, so Show has to reset what the
 * last use left behind.
 */
#include "game/level/ItemScript.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/VibrateController.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

namespace {

constexpr glm::vec4 kGoodTint = glm::vec4(63, 213, 251, 255) / 255.0f;
constexpr float kLabelRoom = 0.86f;  // of the board's width
constexpr glm::vec4 kBadTint = glm::vec4(251, 97, 63, 255) / 255.0f;

engine::Transform* Board(engine::Transform& gate) {
  engine::Transform* canvas = gate.Find("Canvas");
  return canvas ? canvas->Child(0) : nullptr;
}

float OverlapVolume(const engine::Collider::WorldBox& a, const engine::Collider::WorldBox& b) {
  // Each axis is held at 0 or more before multiplying; otherwise two gaps, say -2 and -3, would
  // give a positive volume for boxes that do not touch.
  const glm::vec3 size = glm::max(glm::min(a.max, b.max) - glm::max(a.min, b.min), glm::vec3(0.0f));
  return size.x * size.y * size.z;
}

}  // namespace

bool ItemScript::Init() {
  constexpr const char* kFile = "Prefabs/Item/Item.json";
  if (!AssetCheck::Find<engine::Collider>(GetTransform(), "", kFile)) return false;
  engine::Transform* board = Board(GetTransform());
  engine::Transform* label = board ? board->Child(0) : nullptr;
  _Text = label ? label->Object().GetComponent<engine::TextLabel>() : nullptr;
  if (!_Text) {
    AssetCheck::Missing(kFile,
                        "the gate's label (a TextLabel on the first child of the first child of \"Canvas\") "
                        "is missing");
    return false;
  }
  // _Text can only be set by way of the board, so board is not null here.
  engine::Transform* sign = AssetCheck::FindObject(GetTransform(), "Canvas/" + board->Object().Name() + "/C", kFile);
  C = sign ? &sign->Object() : nullptr;
  return C != nullptr;
}

void ItemScript::Show(ItemEnum Enum, int value, bool move) {
  // A reused gate may still show the divide sign from its last use.
  if (C) C->SetActive(false);
  Is = true;
  itemEnum = Enum;
  Valve = value;
  IsMove = move;
  Object().SetActive(true);
  engine::Transform* board = Board(GetTransform());
  engine::Image* image = board ? board->Object().GetComponent<engine::Image>() : nullptr;
  const std::string number = std::to_string(Valve);
  std::string label;
  glm::vec4 tint = kGoodTint;
  switch (itemEnum) {
    case ItemEnum::Add:
      label = "+" + number;
      break;
    case ItemEnum::Subtraction:
      label = "-" + number;
      tint = kBadTint;
      break;
    case ItemEnum::Multiplication:
      label = "X" + number;
      break;
    case ItemEnum::Division:
      label = "  " + number;
      tint = kBadTint;
      if (C) C->SetActive(true);
      break;
  }
  if (_Text) {
    _Text->SetText(label);
    FitLabel();
  }
  if (image) image->SetColor(tint);
  Direction = 3;
  // Drops the partner of the previous use, so a pair must be linked after both Show calls.
  entanglement = nullptr;
  if (auto* collider = Object().GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void ItemScript::FitLabel() {
  // Long numbers are set smaller so that they stay on the board.
  if (labelSize_ == 0.0f) labelSize_ = _Text->FontSize();
  // Back to the template's size before measuring, or a gate that once held a long number would
  // keep its small type. For example, a board 100 wide has 86 of room, and a text 129 wide at size
  // 30 is set at 20.
  _Text->SetFontSize(labelSize_);
  engine::Transform* board = Board(GetTransform());
  auto* rect = board ? board->Object().GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  const float room = rect->LocalRect().Size().x * kLabelRoom;
  const float width = _Text->Extent().width;
  if (width > room) _Text->SetFontSize(labelSize_ * room / width);
}

void ItemScript::Update() {
  if (!IsMove) return;
  glm::vec3 p = GetTransform().Position();
  // Direction 3 gives 4.5 units a second. The clamp yields exactly -6 or 6 at the ends, which lets
  // the test below compare floats for equality.
  const float x = std::clamp(p.x + engine::Time::DeltaTime() * static_cast<float>(Direction) * 1.5f, -6.0f, 6.0f);
  GetTransform().SetPosition({x, p.y, p.z});
  if (x == -6.0f || x == 6.0f) Direction = -Direction;
}

void ItemScript::OnTriggerEnter(engine::Collider& other) { ChosenOfPair(other).Take(); }

ItemScript& ItemScript::ChosenOfPair(const engine::Collider& other) {
  // Touching both boards of a pair in one step (the car astride the gap) takes
  // one of them by where the car is, never by the order the physics reports the
  // two entries in: the board it overlaps more, on a tie the left one.
  ItemScript* partner = entanglement;
  auto* mine = Object().GetComponent<engine::Collider>();
  auto* theirs = partner ? partner->Object().GetComponent<engine::Collider>() : nullptr;
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Of(GetScene());
  // The order of these tests matters: theirs being set proves that partner is, so Armed can be
  // called on it. A partner that is disarmed, or was not entered in this step, leaves this gate as
  // the one taken.
  if (!mine || !theirs || !world || !partner->Armed() || !world->EnteredThisStep(*theirs, other)) return *this;
  const float here = OverlapVolume(other.WorldBounds(), mine->WorldBounds());
  const float there = OverlapVolume(other.WorldBounds(), theirs->WorldBounds());
  if (here != there) return here > there ? *this : *partner;
  return GetTransform().Position().x <= partner->GetTransform().Position().x ? *this : *partner;
}

// The count changes first, so that GatePassed is told after the change. Recycle comes last because
// it hides the gate and gives it to the pool.
void ItemScript::Take() {
  SceneManger::Instance()->GetItem(itemEnum, Valve);
  if (const auto& passed = SceneManger::Instance()->GatePassed) {
    engine::Transform* board = Board(GetTransform());
    const auto* image = board ? board->Object().GetComponent<engine::Image>() : nullptr;
    passed(itemEnum, Valve, image ? image->Color() : glm::vec4(1.0f));
  }
  const bool good = itemEnum == ItemEnum::Add || itemEnum == ItemEnum::Multiplication;
  if (::Player* car = SceneManger::Instance()->Player) car->GatePassed(good);
  AudioManager::Instance()->Play(good ? "True" : "False");
  VibrateController::Instance()->TriggerSelection();
  Recycle();
}

// Only this gate leaves the list; the partner stays listed, with its trigger off, until RenItem
// recycles it too.
void ItemScript::Recycle() {
  IsMove = false;
  if (entanglement) entanglement->EntanglementRecyle();
  auto& scripts = SceneManger::Instance()->itemScripts;
  scripts.erase(std::remove(scripts.begin(), scripts.end(), this), scripts.end());
  ObjectPool::Instance()->Recycle(this);
}

bool ItemScript::Armed() const {
  auto* collider = Object().GetComponent<engine::Collider>();
  return collider && collider->Enabled();
}

// Only the trigger goes off, not the board; Show switches it on again at the next use.
void ItemScript::EntanglementRecyle() {
  if (auto* collider = Object().GetComponent<engine::Collider>()) collider->SetEnabled(false);
}
