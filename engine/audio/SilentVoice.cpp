/*
 * Acts out playback without a device by working out the position from the engine's clock. Nothing
 * runs between calls: CatchUp adds the time passed since the last one, and changes and queries go
 * through it first. A sound's end is therefore noticed at the next call.
 */
#include "engine/audio/detail/SilentVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine {

void SilentVoice::CatchUp() const {
  const double now = Time::SinceStart();
  if (state_ == PlaybackState::Playing) {
    position_ += std::max(now - lastTime_, 0.0) * pitch_;
    const double length = clip_ ? clip_->Seconds() : 0.0;
    if (position_ >= length) {
      if (loop_ && length > 0.0) {
        // Looping a 2 s clip, position 5 becomes 1. Zero length must not get here: fmod would give
        // NaN.
        position_ = std::fmod(position_, length);
      } else {
        state_ = PlaybackState::Stopped;
        position_ = 0.0;
      }
    }
  }
  lastTime_ = now;
}

void SilentVoice::SetClip(const AudioClip* clip) {
  Stop();
  clip_ = clip;
}

void SilentVoice::SetPitch(float pitch) {
  // Time already passed counts at the old pitch.
  CatchUp();
  pitch_ = pitch;
}

void SilentVoice::SetLoop(bool loop) {
  CatchUp();
  loop_ = loop;
}

void SilentVoice::Play() {
  CatchUp();
  if (!clip_) return;
  if (state_ != PlaybackState::Paused) position_ = 0.0;
  state_ = PlaybackState::Playing;
}

void SilentVoice::Pause() {
  CatchUp();
  if (state_ == PlaybackState::Playing) state_ = PlaybackState::Paused;
}

void SilentVoice::Stop() {
  CatchUp();
  state_ = PlaybackState::Stopped;
  position_ = 0.0;
}

PlaybackState SilentVoice::State() const {
  CatchUp();
  return state_;
}

float SilentVoice::Position() const {
  CatchUp();
  return static_cast<float>(position_);
}

}  // namespace engine
