#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class Voice;

/// Plays one clip at a time through the open audio output (see AudioDevice).
/// Sounds play at the listener, without position. Main thread only.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  /// Null: the source plays nothing. Changing the clip stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const AudioClip* Clip() const { return clip_.get(); }
  /// 0..1 (1: as recorded); values outside are clamped to that range. What
  /// is heard is this times the output group's gain.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  /// The group this source plays through; null: straight to the output.
  void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);
  AudioMixerGroup* OutputGroup() const { return group_.get(); }
  /// Playback speed factor (2: twice as fast, an octave up); at least kMinPitch.
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  /// Plays once the component starts (before its first update).
  void SetPlayOnStart(bool play) { playOnStart_ = play; }
  bool PlayOnStart() const { return playOnStart_; }

  /// From the beginning, also when already playing; resumes when paused.
  /// Does nothing without a clip or while the source is inactive.
  void Play();
  /// Keeps the place for the next Play; does nothing unless playing.
  void Pause();
  /// Stops and rewinds.
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const;
  /// Seconds into the clip.
  float PlaybackPosition() const;

  void Start() override;
  /// Hiding the object or disabling the source stops it.
  void OnDisable() override;

  static constexpr float kMinPitch = 0.01f;

 private:
  friend class AudioMixerGroup;
  /// Gives the voice this source's volume times its group's gain.
  void ApplyVolume();
  float Gain() const;
  /// The voice on the current output; remade (stopped) after the output was reopened.
  Voice& CurrentVoice() const;

  // The clip outlives the voice that plays it: members are destroyed in reverse order.
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnStart_ = false;
  std::shared_ptr<AudioMixerGroup> group_;
  mutable std::unique_ptr<Voice> voice_;
  mutable std::uint32_t voiceGeneration_ = 0;
};

}  // namespace engine
