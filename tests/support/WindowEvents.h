#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

namespace testing_support {

/// The events a desktop or a phone sends a game's window, for tests that push them into SDL's
/// queue and let the game's loop find them.
inline void Push(const SDL_Event& event) {
  SDL_Event copy = event;
  ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

inline SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

/// A left-button press or release (`type`) at one point of the 540x960 window.
inline SDL_Event Tap(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = 270;
  e.button.y = 300;
  return e;
}

inline SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  return e;
}

}  // namespace testing_support
