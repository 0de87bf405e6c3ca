#pragma once

#include "engine/core/Component.h"
#include "game/level/ItemEnum.h"

namespace engine {
class TextLabel;
class SceneObject;
class Collider;
}  // namespace engine

/// A gate: a board with an operation and a number. Driving through it changes
/// the car's count and disarms the other gate of its pair.
class ItemScript : public engine::Component {
 public:
  bool Is = false;
  /// The other gate of the pair, or null.
  ItemScript* entanglement = nullptr;

  /// Takes the gate's trigger, label and divide sign; false (reported) when one is missing.
  bool Init();
  /// Arms and shows the gate; the caller has placed it.
  void Show(ItemEnum Enum, int value, bool move);
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Recycle();
  /// Switches the gate's trigger off (its partner was taken).
  void EntanglementRecyle();

  ItemEnum Kind() const { return itemEnum; }
  /// Its trigger is on: driving through it still counts.
  bool Armed() const;
  int Value() const { return Valve; }

 private:
  void FitLabel();

  engine::TextLabel* _Text = nullptr;
  float labelSize_ = 0.0f;  // the template's font size
  engine::SceneObject* C = nullptr;
  ItemEnum itemEnum = ItemEnum::Add;
  int Valve = 0;
  bool IsMove = false;
  int Direction = 3;

  /// The gate of this pair that `other` takes, this one unless it entered the partner in the same step.
  ItemScript& ChosenOfPair(const engine::Collider& other);
  /// Applies the gate's operation, sounds and pulses, and recycles it.
  void Take();
};
