/*
 * Passes group-wide volume, mute and pause on to the member sources, which enter and leave through
 * Join and Leave. Members are raw pointers, so a source has to leave before it is destroyed.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

void AudioMixerGroup::SetMuted(bool muted) {
  muted_ = muted;
  ApplyGain();
}

void AudioMixerGroup::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  ApplyGain();
}

void AudioMixerGroup::ApplyGain() {
  for (AudioSource* source : members_) source->ApplyVolume();
}

void AudioMixerGroup::Pause() {
  if (paused_) return;
  paused_ = true;
  held_.clear();
  for (AudioSource* source : members_)
    if (source->IsPlaying()) {
      source->Pause();
      held_.push_back(source);
    }
}

void AudioMixerGroup::Resume() {
  if (!paused_) return;
  paused_ = false;
  // A member stopped or restarted since the pause is skipped: Play would start the stopped one and
  // rewind the playing one.
  for (AudioSource* source : held_)
    if (source->IsPaused()) source->Play();
  held_.clear();
}

void AudioMixerGroup::Join(AudioSource& source) { members_.push_back(&source); }

void AudioMixerGroup::Leave(AudioSource& source) {
  std::erase(members_, &source);
  std::erase(held_, &source);
}

}  // namespace engine
