/*
 * Plays a clip through one OpenAL source. The samples are uploaded once per device into a buffer
 * remembered on the clip itself, so voices playing the same clip share it. Source and buffer are
 * each tied to the device generation they were made under; after a Close or reopen the voice
 * ignores calls and reports itself stopped at 0, since its source number may mean another source
 * in the new context.
 */
#include "engine/audio/detail/OpenAlVoice.h"

#include <AL/al.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<OpenAlVoice> OpenAlVoice::Create() {
  // Clears an older error, so the check below speaks for alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  // Position zero relative to the listener: the sound stays at the listener wherever that is.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  return std::unique_ptr<OpenAlVoice>(new OpenAlVoice(source, AudioDevice::Generation()));
}

// Buffer 0 was never uploaded; one from an earlier generation went with its device, and its number
// may now belong to another clip.
void OpenAlVoice::DeleteBuffer(unsigned buffer, std::uint32_t generation) {
  if (buffer && generation == AudioDevice::Generation() && !AudioDevice::IsSilent()) alDeleteBuffers(1, &buffer);
}

OpenAlVoice::~OpenAlVoice() {
  if (Live()) alDeleteSources(1, &source_);
}

bool OpenAlVoice::Live() const { return generation_ == AudioDevice::Generation(); }

unsigned OpenAlVoice::BufferFor(const AudioClip& clip) {
  if (clip.alBuffer_ && clip.alBufferOutput_ == AudioDevice::Generation()) return clip.alBuffer_;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto& samples = clip.Samples();
  // The size is in bytes: one second of 44100 Hz stereo is 88200 samples, 176400 bytes.
  alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip.SampleRate());
  if (ALenum error = alGetError(); error != AL_NO_ERROR) {
    Log::Error("audio: " + clip.Name() + ": the sound device refused the samples (OpenAL error " +
               std::to_string(error) + ")");
    alDeleteBuffers(1, &buffer);
    // 0 attaches no buffer; the clip's fields stay as they were, so the next SetClip tries the
    // upload again.
    return 0;
  }
  clip.alBuffer_ = buffer;
  clip.alBufferOutput_ = AudioDevice::Generation();
  return buffer;
}

void OpenAlVoice::SetClip(const AudioClip* clip) {
  if (!Live()) return;
  // OpenAL refuses a new buffer on a source that is playing or paused.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, clip ? static_cast<ALint>(BufferFor(*clip)) : 0);
}

void OpenAlVoice::SetVolume(float volume) {
  if (Live()) alSourcef(source_, AL_GAIN, volume);
}

void OpenAlVoice::SetPitch(float pitch) {
  if (Live()) alSourcef(source_, AL_PITCH, pitch);
}

void OpenAlVoice::SetLoop(bool loop) {
  if (Live()) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// OpenAL's own source states are the ones a source needs: playing a playing
// source restarts it, playing a paused one resumes it, pausing a stopped one does nothing.
void OpenAlVoice::Play() {
  if (Live()) alSourcePlay(source_);
}

void OpenAlVoice::Pause() {
  if (Live()) alSourcePause(source_);
}

void OpenAlVoice::Stop() {
  if (Live()) alSourceStop(source_);
}

PlaybackState OpenAlVoice::State() const {
  if (!Live()) return PlaybackState::Stopped;
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return PlaybackState::Playing;
  if (state == AL_PAUSED) return PlaybackState::Paused;
  return PlaybackState::Stopped;
}

float OpenAlVoice::Position() const {
  if (!Live()) return 0.0f;
  ALfloat seconds = 0.0f;
  alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
  return seconds;
}

}  // namespace engine
