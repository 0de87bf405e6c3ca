#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundDecoding.h"

namespace engine {

/// A decoded sound, shared by the sources that play it and by the clip cache.
class AudioClip {
 public:
  AudioClip(std::string name, DecodedSound sound);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The sound at a resource path without extension ("Sounds/True" plays
  /// Sounds/True.wav, else Sounds/True.ogg), decoded once and cached; while
  /// the output is silent only its length is read. Null, with an error line
  /// naming the path, when missing or undecodable.
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  /// Sources keep playing the clips they hold; the next Load reads the file again.
  static void ClearCache();

  /// The resource path plus extension, for messages.
  const std::string& Name() const { return name_; }
  int Channels() const { return sound_.channels; }
  /// Samples per second of each channel.
  int SampleRate() const { return sound_.sampleRate; }
  /// Length at pitch 1, in seconds.
  float Seconds() const;
  /// Empty for a clip loaded while the output was silent (only its length is known).
  const std::vector<std::int16_t>& Samples() const { return sound_.samples; }
  bool HasSamples() const { return !sound_.samples.empty(); }

 private:
  friend class OpenAlVoice;
  std::string name_;
  DecodedSound sound_;
  // The samples uploaded to the open OpenAL device, made on first play there.
  mutable unsigned alBuffer_ = 0;
  mutable std::uint32_t alBufferOutput_ = 0;
};

}  // namespace engine
