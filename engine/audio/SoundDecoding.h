#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// 16-bit PCM, channels interleaved (left first when stereo).
struct DecodedSound {
  int channels = 0;
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
};

/// RIFF WAVE with 8- or 16-bit integer PCM, mono or stereo. Throws AssetError
/// saying what is wrong (the caller adds the file name).
DecodedSound DecodeWav(std::string_view bytes);
/// Ogg Vorbis, mono or stereo. Throws AssetError like DecodeWav.
DecodedSound DecodeOgg(std::string_view bytes);

}  // namespace engine
