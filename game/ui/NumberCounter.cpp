/*
 * Rolls a number on a twin label while the real label, which must already hold the final value, is
 * hidden. CountTo and Hold swap the twin in, Update moves it along, and Finish swaps the label
 * back without writing to it.
 */
#include "game/ui/NumberCounter.h"

#include <charconv>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/TextLabel.h"
#include "game/core/AudioManager.h"
#include "game/ui/WidgetMaking.h"

NumberCounter& MakeCounterFor(engine::TextLabel& label) {
  engine::TextLabel& twin = MakeLabelLike(label, label.Object().Name() + "Counting", "-0123456789");
  twin.Object().SetActive(false);
  auto& counter = twin.Object().AddComponent<NumberCounter>();
  counter.Init(label);
  return counter;
}

void NumberCounter::Init(engine::TextLabel& label) {
  label_ = &label;
  twin_ = Object().GetComponent<engine::TextLabel>();
}

void NumberCounter::CountTo(int from, int to, float seconds) {
  from_ = from;
  to_ = to;
  seconds_ = seconds;
  elapsed_ = 0.0f;
  // With nothing to count or no time, the label returns at once, which also ends an earlier Hold
  // and keeps Update from dividing by zero.
  if (from == to || seconds <= 0.0f) return Finish();
  counting_ = true;
  Show(from);
  Object().SetActive(true);
  if (label_) label_->Object().SetActive(false);
}

void NumberCounter::Hold(int value) {
  counting_ = false;
  Show(value);
  Object().SetActive(true);
  if (label_) label_->Object().SetActive(false);
}

void NumberCounter::Finish() {
  counting_ = false;
  Object().SetActive(false);
  if (label_) label_->Object().SetActive(true);
}

void NumberCounter::Update() {
  if (!counting_) return;
  elapsed_ += engine::Time::DeltaTime();
  if (elapsed_ >= seconds_) return Finish();
  const float p = engine::EaseValue(engine::Ease::OutCubic, elapsed_ / seconds_);
  const int shownBefore = shown_;
  // From 100 to 200, halfway through the time, the ease gives 0.875, so 187 is shown.
  Show(from_ + static_cast<int>(static_cast<float>(to_ - from_) * p));
  // Each step of the count ticks (the sound's own rate limit keeps it to a rising patter).
  if (shown_ != shownBefore) AudioManager::Instance()->Cue("CoinTick");
}

void NumberCounter::Show(int value) {
  if (value == shown_ || !twin_) return;
  shown_ = value;
  // The longest int, -2147483648, takes 11 characters; to_chars adds no terminator, so the length
  // is passed along.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  twin_->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}
