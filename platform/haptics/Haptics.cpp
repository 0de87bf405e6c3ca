#include "platform/haptics/Haptics.h"

#include <SDL.h>

#include <stdexcept>

namespace platform {
namespace {
Haptics* gCurrent = nullptr;
}

Haptics& Haptics::Current() {
  if (!gCurrent) throw std::logic_error("haptics: no current backend; the app must call Haptics::SetCurrent first");
  return *gCurrent;
}

void Haptics::SetCurrent(Haptics* haptics) { gCurrent = haptics; }

bool Haptics::HasCurrent() { return gCurrent != nullptr; }

DesktopHaptics::~DesktopHaptics() { Release(); }

bool DesktopHaptics::OpenController() {
  if (!subsystemTried_) {
    subsystemTried_ = true;
    // Game controllers start SDL's events, which would take SIGINT and SIGTERM over and turn them
    // into quit events that only a window reads: a headless game could then not be stopped. A
    // window, made earlier, has already let SDL handle them (and reads those events).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    subsystemReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!subsystemReady_) return false;
  auto* current = static_cast<SDL_GameController*>(controller_);
  if (current && SDL_GameControllerGetAttached(current)) return true;
  Release();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) return true;
  }
  return false;
}

void DesktopHaptics::Play(Kind kind) {
  if (!OpenController()) return;
  // A selection tick is a faint, short buzz; the vibration a firm one.
  const bool selection = kind == Kind::Selection;
  SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), selection ? 0x2000 : 0xC000,
                           selection ? 0x4000 : 0xC000, selection ? 25 : 400);
}

void DesktopHaptics::Release() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  controller_ = nullptr;
}

}  // namespace platform
