#pragma once

#include <deque>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A click target: a press and a release of the pointer on it (the top-most
/// widget under the pointer at both moments leads to this button) runs its
/// handlers. Its hit area is its object's rectangle and those of the widgets
/// below it. A disabled button swallows taps without running anything.
class Button : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Button;
  using KindOf = Button;
  Button() : Component(kKind) {}
  /// Multiplied into the colour of the Image on the button's object while it is held.
  glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};

  /// Handlers run in the order added, on every click, and are never dropped.
  /// One added during a click first runs on the next click.
  void AddClickHandler(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  int HandlerCount() const { return static_cast<int>(handlers_.size()); }
  /// Runs the handlers as a tap does (tools and bots press buttons this way).
  void Click();
  /// Runs first on every click of every button (the game's tap sound); empty: nothing.
  /// Process-wide: reset it with the rest of the process's state.
  static void SetEveryClick(std::function<void()> handler) { everyClick_ = std::move(handler); }

  /// Held down by the pointer now (pressed on it and still over it).
  bool IsPressed() const { return pressed_; }

 private:
  friend class UiSystem;
  // A deque keeps each handler in place while a running one adds more.
  std::deque<std::function<void()>> handlers_;
  bool pressed_ = false;
  static inline std::function<void()> everyClick_;
};

}  // namespace engine
