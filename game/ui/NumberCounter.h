#pragma once

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
}

/// A number that counts up on screen while the label it stands in for already
/// holds the final value: the counter is a twin of the label, shown in its
/// place (and the label hidden) until the count arrives, then the label is
/// back. What the screen says it pays stays exact at every moment.
class NumberCounter : public engine::Component {
 public:
  /// Put on a twin label made next to `label`; `label` is the one it stands in for.
  void Init(engine::TextLabel& label);
  /// Counts from `from` to `to` over `seconds` (ease out), starting now.
  void CountTo(int from, int to, float seconds);
  /// Shows `value` in the label's place and waits there until CountTo or Finish.
  void Hold(int value);
  /// Shows the label's final value now.
  void Finish();
  bool Counting() const { return counting_; }
  void Update() override;

 private:
  void Show(int value);

  engine::TextLabel* label_ = nullptr;
  engine::TextLabel* twin_ = nullptr;
  int from_ = 0, to_ = 0;
  long long shown_ = -1LL << 40;  // no int: the first value is always written
  float seconds_ = 0.0f, elapsed_ = 0.0f;
  bool counting_ = false;
};

/// Makes the twin of `label` and its counter.
NumberCounter& MakeCounterFor(engine::TextLabel& label);
