#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// 16-bit PCM, channels interleaved (left first when stereo).
struct DecodedSound {
  int channels = 0;
  int sampleRate = 0;
  std::size_t frames = 0;             // samples per channel
  std::vector<std::int16_t> samples;  // empty when only the length was asked for
};

/// What a decode gives: the samples, or only what they are and how long (a
/// silent output needs no more, and a muted start-up decodes nothing).
enum class Decode { Samples, LengthOnly };

/// RIFF WAVE with 8- or 16-bit integer PCM, mono or stereo. Throws AssetError
/// saying what is wrong (the caller adds the file name).
DecodedSound DecodeWav(std::string_view bytes, Decode what = Decode::Samples);
/// Ogg Vorbis, mono or stereo. Throws AssetError like DecodeWav. The length
/// alone comes from the stream's last page; one whose end cannot be read is
/// decoded to find it.
DecodedSound DecodeOgg(std::string_view bytes, Decode what = Decode::Samples);

}  // namespace engine
