/*
 * Reduces SDL's mouse and touch events to one pointer in drawable pixels, with y counted up from
 * the bottom. The first finger down owns the touch pointer until it lifts, and that state carries
 * over between calls.
 */
#include "engine/render/detail/SdlPointerEvents.h"

namespace engine {

namespace {

// A click at (100, 200) in a 400x800 window with an 800x1600 drawable becomes (200, 1200). The
// floor of 1 prevents division by a zero window size.
glm::vec2 FromWindowPoints(int x, int y, glm::ivec2 window, glm::ivec2 drawable) {
  const glm::vec2 ratio = glm::vec2(drawable) / glm::max(glm::vec2(window), glm::vec2(1.0f));
  return {static_cast<float>(x) * ratio.x, static_cast<float>(drawable.y) - static_cast<float>(y) * ratio.y};
}

// SDL gives finger positions as fractions from 0 to 1, so the window size is not needed.
glm::vec2 FromUnit(float x, float y, glm::ivec2 drawable) {
  return {x * static_cast<float>(drawable.x), (1.0f - y) * static_cast<float>(drawable.y)};
}

}  // namespace

std::optional<PointerEvent> SdlPointerEvents::Translate(const SDL_Event& e, glm::ivec2 window, glm::ivec2 drawable) {
  using Kind = PointerEvent::Kind;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report touches as mouse events; skipping those keeps a tap from arriving
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                          FromWindowPoints(e.button.x, e.button.y, window, drawable)};
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return PointerEvent{Kind::Move, FromWindowPoints(e.motion.x, e.motion.y, window, drawable)};
    case SDL_FINGERDOWN:
      if (fingerDown_) return std::nullopt;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      return PointerEvent{Kind::Down, FromUnit(e.tfinger.x, e.tfinger.y, drawable)};
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return std::nullopt;
      return PointerEvent{Kind::Move, FromUnit(e.tfinger.x, e.tfinger.y, drawable)};
    case SDL_FINGERUP:
      // Another finger lifting must not end the tracked one's press.
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return std::nullopt;
      fingerDown_ = false;
      return PointerEvent{Kind::Up, FromUnit(e.tfinger.x, e.tfinger.y, drawable)};
    default:
      return std::nullopt;
  }
}

}  // namespace engine
