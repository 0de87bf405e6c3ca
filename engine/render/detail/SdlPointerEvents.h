#pragma once

#include <SDL.h>

#include <optional>

#include <glm/glm.hpp>

#include "engine/input/Pointer.h"

namespace engine {

/// Turns SDL's mouse and touch events into the one pointer's events. Mouse
/// positions come in window points and fingers in 0..1 of the window; both
/// leave as drawable pixels from the bottom-left. Only the first finger down
/// steers; SDL's mouse copies of touches are dropped so a touch counts once.
class SdlPointerEvents {
 public:
  std::optional<PointerEvent> Translate(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);

 private:
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine
