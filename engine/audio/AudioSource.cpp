/*
 * Keeps a source's settings and mirrors them to a voice that is created on first need. Most calls
 * go through CurrentVoice, which replaces a voice whose output was closed or reopened and hands
 * the stored settings to the new one, so playback is lost but the settings are not.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/Voice.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() {
  if (group_) group_->Leave(*this);
}

float AudioSource::Gain() const { return volume_ * (group_ ? group_->Gain() : 1.0f); }

void AudioSource::ApplyVolume() { CurrentVoice().SetVolume(Gain()); }

// Leaving also drops the source from the old group's held list, so a source moved while that group
// is paused stays paused when the group resumes.
void AudioSource::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
  if (group_) group_->Leave(*this);
  group_ = std::move(group);
  if (group_) group_->Join(*this);
  ApplyVolume();
}

Voice& AudioSource::CurrentVoice() const {
  if (!voice_ || voiceGeneration_ != AudioDevice::Generation()) {
    voice_.reset();
    voice_ = AudioDevice::CreateVoice();
    // Read after CreateVoice, which may open the device and thereby change the number.
    voiceGeneration_ = AudioDevice::Generation();
    voice_->SetClip(clip_.get());
    voice_->SetVolume(Gain());
    voice_->SetPitch(pitch_);
    voice_->SetLoop(loop_);
  }
  return *voice_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // The voice lets go of the old clip before the reference to it is dropped, because OpenAL does
  // not delete a buffer that is still attached to a source.
  CurrentVoice().SetClip(clip.get());
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isnan(pitch) ? 1.0f : std::max(pitch, kMinPitch);
  CurrentVoice().SetPitch(pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  CurrentVoice().SetLoop(loop_);
}

void AudioSource::Play() {
  if (!clip_) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio: the AudioSource on \"" + Object().Name() + "\" is inactive and does not play");
    return;
  }
  CurrentVoice().Play();
}

void AudioSource::Pause() { CurrentVoice().Pause(); }

void AudioSource::Stop() { CurrentVoice().Stop(); }

bool AudioSource::IsPlaying() const { return CurrentVoice().State() == PlaybackState::Playing; }

bool AudioSource::IsPaused() const { return CurrentVoice().State() == PlaybackState::Paused; }

float AudioSource::PlaybackPosition() const { return CurrentVoice().Position(); }

void AudioSource::Start() {
  if (playOnStart_) Play();
}

void AudioSource::OnDisable() {
  // Uses voice_ directly, as CurrentVoice could open the device just to stop a voice that never
  // played.
  if (voice_) voice_->Stop();
}

}  // namespace engine
