#include "engine/audio/SoundDecoding.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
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

// A sound effect or a music loop; anything that decodes to more is not one of ours, and
// a few hundred bytes of hostile Vorbis could otherwise ask for gigabytes.
constexpr long kLongestSoundSeconds = 600;
constexpr long kHighestSampleRate = 192000;

std::string VorbisProblem(int error) {
  switch (error) {
    case OV_ENOTVORBIS:
    case OV_EREAD:
    case OV_EBADHEADER:
      // A damaged page fails its checksum and is skipped, so broken headers look like no headers.
      return "not an Ogg Vorbis file, or its headers are damaged";
    case OV_EVERSION:
      return "a Vorbis version the decoder does not know";
    default:
      return "broken Ogg Vorbis data (libvorbisfile error " + std::to_string(error) + ")";
  }
}

// libvorbisfile reads through these from the bytes in memory.
struct MemoryStream {
  std::string_view bytes;
  size_t at = 0;

  static size_t Read(void* out, size_t size, size_t count, void* self) {
    auto* s = static_cast<MemoryStream*>(self);
    const size_t n = size == 0 ? 0 : std::min(count, (s->bytes.size() - s->at) / size);
    std::memcpy(out, s->bytes.data() + s->at, n * size);
    s->at += n * size;
    return n;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(self);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at)
                                                  : static_cast<ogg_int64_t>(s->bytes.size());
    if (offset < -base || offset > static_cast<ogg_int64_t>(s->bytes.size()) - base) return -1;
    s->at = static_cast<size_t>(base + offset);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<MemoryStream*>(self)->at); }
};

}  // namespace

DecodedSound DecodeWav(std::string_view bytes, Decode what) {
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
  out.frames = pcmSize / frameBytes;  // a partial last frame is dropped
  if (out.frames == 0) throw AssetError("contains no samples");
  if (what == Decode::LengthOnly) return out;
  const size_t count = out.frames * channels;
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i)
    out.samples[i] =
        bits == 8 ? static_cast<std::int16_t>((pcm[i] - 128) * 256) : static_cast<std::int16_t>(ReadU16(pcm + 2 * i));
  if (out.samples.empty()) throw AssetError("contains no samples");
  return out;
}

// libvorbisfile rather than a single-file decoder: it is the reference decoder, checks every
// header and packet length, and has been fuzzed for years.
DecodedSound DecodeOgg(std::string_view bytes, Decode what) {
  MemoryStream stream{bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks{&MemoryStream::Read, &MemoryStream::Seek, nullptr, &MemoryStream::Tell};
  if (const int error = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); error != 0)
    throw AssetError(VorbisProblem(error));
  std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> open(&file, &ov_clear);
  const vorbis_info* info = ov_info(&file, -1);
  if (!info) throw AssetError(VorbisProblem(OV_EBADHEADER));
  CheckChannels(info->channels);
  if (info->rate <= 0 || info->rate > kHighestSampleRate)
    throw AssetError("sample rate " + std::to_string(info->rate) + " Hz");

  DecodedSound out;
  out.channels = info->channels;
  out.sampleRate = static_cast<int>(info->rate);
  const size_t most = static_cast<size_t>(info->rate) * info->channels * kLongestSoundSeconds;
  if (what == Decode::LengthOnly) {
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    if (frames > 0 && static_cast<size_t>(frames) * info->channels <= most) {
      out.frames = static_cast<size_t>(frames);
      return out;
    }
  }
  // Decoded until the stream ends: the length a header states may be wrong in a cut file.
  char chunk[8192];
  for (;;) {
    int section = 0;
    const long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: the decoder picks up after it
    if (got < 0) throw AssetError(VorbisProblem(static_cast<int>(got)));
    const vorbis_info* now = ov_info(&file, section);
    if (!now || now->channels != out.channels || now->rate != info->rate)
      throw AssetError("the stream changes its channels or sample rate part way");
    const size_t samples = static_cast<size_t>(got) / 2;
    if (out.samples.size() + samples > most)
      throw AssetError("longer than " + std::to_string(kLongestSoundSeconds) + " s; not a sound for the game");
    const size_t start = out.samples.size();
    out.samples.resize(start + samples);
    std::memcpy(out.samples.data() + start, chunk, samples * 2);
  }
  if (out.samples.empty()) throw AssetError("contains no samples");
  out.frames = out.samples.size() / static_cast<size_t>(out.channels);
  if (what == Decode::LengthOnly) out.samples = {};
  return out;
}

}  // namespace engine
