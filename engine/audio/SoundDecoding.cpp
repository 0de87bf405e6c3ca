#include "engine/audio/SoundDecoding.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/assets/AssetError.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t ReadU32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void CheckChannels(int channels) {
  if (channels < 1 || channels > 2)
    throw AssetError(std::to_string(channels) + " channels; only mono and stereo sounds play");
}

std::string VorbisProblem(int error) {
  switch (error) {
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_invalid_first_page:
      return "not an Ogg Vorbis file";
    case VORBIS_feature_not_supported:
      return "uses a Vorbis feature the decoder lacks (floor 0); encode it again";
    default:
      return "broken Ogg Vorbis data (stb_vorbis error " + std::to_string(error) + ")";
  }
}

}  // namespace

DecodedSound DecodeWav(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    throw AssetError("not a WAV file (no RIFF/WAVE header)");

  const unsigned char* fmt = nullptr;
  size_t fmtSize = 0;
  const unsigned char* pcm = nullptr;
  size_t pcmSize = 0;
  // Chunks are padded to an even size; the RIFF size field is often wrong, so the file's length rules.
  for (size_t at = 12; at + 8 <= size;) {
    const unsigned char* id = data + at;
    const size_t chunkSize = ReadU32(data + at + 4);
    const size_t body = at + 8;
    if (std::memcmp(id, "data", 4) == 0) {
      if (chunkSize > size - body) throw AssetError("the data chunk runs past the end of the file (truncated?)");
      pcm = data + body;
      pcmSize = chunkSize;
    } else if (std::memcmp(id, "fmt ", 4) == 0) {
      if (chunkSize > size - body) throw AssetError("the fmt chunk runs past the end of the file (truncated?)");
      fmt = data + body;
      fmtSize = chunkSize;
    }
    if (chunkSize > size - body) break;
    at = body + chunkSize + (chunkSize & 1);
  }
  if (!fmt || fmtSize < 16) throw AssetError("no \"fmt \" chunk describing the samples");
  if (!pcm) throw AssetError("no \"data\" chunk with samples");

  std::uint16_t format = ReadU16(fmt);
  const int channels = ReadU16(fmt + 2);
  const int sampleRate = static_cast<int>(ReadU32(fmt + 4));
  const int bits = ReadU16(fmt + 14);
  // The extensible header carries the real format code in its sub-format GUID.
  if (format == kFormatExtensible && fmtSize >= 26) format = ReadU16(fmt + 24);
  if (format != kFormatPcm)
    throw AssetError("format code " + std::to_string(format) + " is not integer PCM; save it as 8- or 16-bit PCM");
  if (bits != 8 && bits != 16) throw AssetError(std::to_string(bits) + "-bit samples; save it as 8- or 16-bit PCM");
  CheckChannels(channels);
  if (sampleRate <= 0) throw AssetError("sample rate " + std::to_string(sampleRate) + " Hz");

  DecodedSound out;
  out.channels = channels;
  out.sampleRate = sampleRate;
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  const size_t count = pcmSize / frameBytes * channels;  // a partial last frame is dropped
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i)
    out.samples[i] =
        bits == 8 ? static_cast<std::int16_t>((pcm[i] - 128) * 256) : static_cast<std::int16_t>(ReadU16(pcm + 2 * i));
  if (out.samples.empty()) throw AssetError("contains no samples");
  return out;
}

DecodedSound DecodeOgg(std::string_view bytes) {
  int error = 0;
  std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> vorbis(
      stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                             &error, nullptr),
      &stb_vorbis_close);
  if (!vorbis) throw AssetError(VorbisProblem(error));
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  CheckChannels(info.channels);

  DecodedSound out;
  out.channels = info.channels;
  out.sampleRate = static_cast<int>(info.sample_rate);
  // Decoded until the stream ends: the length a header states may be wrong in a cut file.
  short chunk[4096];
  for (;;) {
    const int frames = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, chunk, 4096);
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), chunk, chunk + static_cast<size_t>(frames) * info.channels);
  }
  if (out.samples.empty()) throw AssetError("contains no samples");
  return out;
}

}  // namespace engine
