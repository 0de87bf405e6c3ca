#pragma once

#include "engine/audio/Voice.h"

namespace engine {

/// A voice that sends nothing anywhere but keeps time like a real one: a
/// playing clip runs for its length (divided by the pitch) of game time, then stops.
class SilentVoice : public Voice {
 public:
  void SetClip(const AudioClip* clip) override;
  void SetVolume(float) override {}
  void SetPitch(float pitch) override;
  void SetLoop(bool loop) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  PlaybackState State() const override;
  float Position() const override;

 private:
  /// Brings the position up to the current game time.
  void CatchUp() const;

  const AudioClip* clip_ = nullptr;
  float pitch_ = 1.0f;
  bool loop_ = false;
  mutable PlaybackState state_ = PlaybackState::Stopped;
  mutable double position_ = 0.0;  // seconds into the clip
  mutable double lastTime_ = 0.0;  // game time CatchUp last ran at
};

}  // namespace engine
