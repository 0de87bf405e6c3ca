/*
 * Switches the pause on and off from window events, keeping the overlay, the game's sounds and the
 * pointer in step with one flag.
 */
#include "game/host/GamePause.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Pointer.h"
#include "game/core/AudioManager.h"

namespace {

engine::AudioMixerGroup* GameSounds() {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->mixerGroup.get() : nullptr;
}

}  // namespace

void GamePause::Begin() {
  // Losing focus and being minimised can both arrive for one action; the second call then does
  // nothing.
  if (on_) return;
  on_ = true;
  // The overlay is created once and afterwards only shown or hidden. If the template fails to
  // load, the pause still holds and the next Begin tries again.
  if (!overlay_)
    if (const engine::Template* overlay = engine::Resources::LoadTemplate(kOverlay))
      overlay_ = &overlay->Instantiate(scene_);
  if (overlay_) overlay_->SetActive(true);
  if (auto* sounds = GameSounds()) sounds->Pause();
  engine::Pointer::Reset();
}

void GamePause::End() {
  if (!on_) return;
  on_ = false;
  if (overlay_) overlay_->SetActive(false);
  if (auto* sounds = GameSounds()) sounds->Resume();
  // The tap that resumed (and anything held over the pause) is not the game's.
  engine::Pointer::Reset();
}

void GamePause::OnWindowEvent(const engine::WindowEvent& event, bool minimized) {
  using Kind = engine::WindowEvent::Kind;
  switch (event.kind) {
    case Kind::FocusLost:
    case Kind::Minimized:
    case Kind::Background:
      Begin();
      break;
    case Kind::PointerReleased:
      // Resumes on the release, not the press, so the whole tap is over before End resets the
      // pointer.
      if (!minimized) End();
      break;
    case Kind::KeyPressed:
      if (!minimized && event.key != 'm') End();
      break;
    default:
      break;
  }
}
