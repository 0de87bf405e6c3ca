/*
 * Turns queued pointer events into one state that stays fixed between input steps. Queue only
 * stores events; Step applies them in order until a press and a release would meet in one step,
 * and leaves the rest for later. A replayed state takes the place of the queue for a single step.
 */
#include "engine/input/Pointer.h"

#include <optional>
#include <vector>

namespace engine {

namespace {

PointerState state_;
std::optional<PointerState> replayed_;

std::vector<PointerEvent>& Pending() {
  static std::vector<PointerEvent> pending = [] {
    std::vector<PointerEvent> v;
    v.reserve(256);
    return v;
  }();
  return pending;
}

}  // namespace

bool Pointer::Pressed() { return state_.pressed; }
bool Pointer::Held() { return state_.held; }
bool Pointer::Released() { return state_.released; }
glm::vec2 Pointer::Position() { return state_.position; }
PointerState Pointer::State() { return state_; }

void Pointer::Replay(const PointerState& state) { replayed_ = state; }

void Pointer::Queue(PointerEvent event) { Pending().push_back(event); }

void Pointer::Step() {
  auto& pending = Pending();
  if (replayed_) {
    state_ = *replayed_;
    replayed_.reset();
    pending.clear();
    return;
  }
  // Press and release flags last one step, while held and position carry over.
  state_.pressed = false;
  state_.released = false;
  size_t used = 0;
  for (; used < pending.size(); ++used) {
    const PointerEvent& e = pending[used];
    if (e.kind == PointerEvent::Kind::Down) {
      if (state_.held) {
        state_.position = e.position;  // a second "down" while down is only a move
        continue;
      }
      // Down, Up, Down queued together take three steps: press, release, press.
      if (state_.released) break;  // the next press waits until the release was seen
      state_.pressed = true;
      state_.held = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      // An Up without a press is dropped, position included.
      if (!state_.held) continue;
      if (state_.pressed) break;  // the release waits until the press was seen
      state_.held = false;
      state_.released = true;
    }
    state_.position = e.position;
  }
  // Removes only what was applied; the event that stopped the loop comes first next time.
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
}

void Pointer::Reset() {
  state_ = PointerState{};
  replayed_.reset();
  Pending().clear();
}

}  // namespace engine
