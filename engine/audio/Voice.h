#pragma once

namespace engine {

class AudioClip;

enum class PlaybackState { Stopped, Playing, Paused };

/// One channel of the open output, owned by the AudioSource that plays through it.
class Voice {
 public:
  virtual ~Voice() = default;
  /// Stops first: a changed clip starts from its beginning. The caller keeps the clip alive.
  virtual void SetClip(const AudioClip* clip) = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void SetPitch(float pitch) = 0;
  virtual void SetLoop(bool loop) = 0;
  /// From the beginning, or on from where a pause left it.
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual PlaybackState State() const = 0;
  /// Seconds into the clip.
  virtual float Position() const = 0;
};

}  // namespace engine
