/*
 * Feeds raw bytes to the WAV and Ogg decoders and checks the samples, the format and the error
 * texts that come out. WAV input is built by WavBytes, whose fields are bent to get unusual or
 * broken files; Ogg input is a fixture from disk, used whole, cut or scrambled. The decoders
 * report bad input by throwing AssetError, which DecodeError turns into text for comparison. The
 * last test ties the two decode modes together.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <cmath>
#include <fstream>
#include <sstream>

#include "WavBytes.h"
#include "engine/assets/AssetError.h"
#include "engine/audio/SoundDecoding.h"

using namespace engine;

namespace {

// Opened as binary so that no byte is translated. A missing file gives an empty string instead of
// an error, which is why tests assert that the result is not empty.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(AUDIO_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Takes either decoder. A function pointer carries no default arguments, so the decode mode is
// passed explicitly. Input that decodes without an error returns a text that matches no expected
// message, and an exception of another type escapes and fails the test.
std::string DecodeError(std::string_view bytes, DecodedSound (*decode)(std::string_view, Decode)) {
  try {
    decode(bytes, Decode::Samples);
  } catch (const AssetError& e) {
    return e.what();
  }
  return "(decoded)";
}

}  // namespace

// 8-bit samples are widened as (value - 128) * 256: 255 becomes 32512, 0 becomes -32768 and 129
// becomes 256. 16-bit samples pass through unchanged, including both ends of their range.
TEST(WavDecoding, ReadsIntegerPcmLayouts) {
  struct Case {
    const char* label;
    WavBytes wav;
    std::vector<std::int16_t> expected;
  };
  WavBytes mono16;
  mono16.samples = {0, 1000, -1000, 32767, -32768};
  WavBytes stereo8;
  stereo8.channels = 2;
  stereo8.bits = 8;
  stereo8.sampleRate = 11025;
  stereo8.samples = {128, 255, 0, 129};  // unsigned, 128 is silence
  WavBytes extensible = mono16;
  extensible.extensible = true;
  WavBytes oddChunkFirst = mono16;
  // The first four characters are the chunk id, leaving a body of three bytes. The decoder has to
  // skip the padding byte too, or it would look for the data chunk one byte early.
  oddChunkFirst.chunkBeforeData = "LISTabc";  // odd size: padded to even
  WavBytes partialFrame = stereo8;
  partialFrame.bits = 16;
  // Three 16-bit samples are 6 bytes and a stereo frame takes 4, so one whole frame remains.
  partialFrame.samples = {5, -5, 7};  // the lone left sample of a last frame is dropped

  const Case cases[] = {
      {"16-bit mono", mono16, {0, 1000, -1000, 32767, -32768}},
      {"8-bit stereo", stereo8, {0, 127 * 256, -128 * 256, 256}},
      {"extensible header", extensible, {0, 1000, -1000, 32767, -32768}},
      {"chunk before data", oddChunkFirst, {0, 1000, -1000, 32767, -32768}},
      {"partial last frame", partialFrame, {5, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DecodedSound sound = DecodeWav(c.wav.Build());
    EXPECT_EQ(sound.channels, c.wav.channels);
    EXPECT_EQ(sound.sampleRate, c.wav.sampleRate);
    EXPECT_EQ(sound.samples, c.expected);
  }
}

TEST(WavDecoding, BrokenFilesSayWhatIsWrong) {
  WavBytes base;
  base.samples = {1, 2, 3, 4};
  const std::string good = base.Build();

  WavBytes floats = base;
  floats.format = 3;
  WavBytes floatsExtensible = floats;
  // The header's own format field now holds the extensible marker and code 3 sits in the
  // extension. The expected message is the same as for plain floats, so the decoder must look
  // there.
  floatsExtensible.extensible = true;
  WavBytes deep = base;
  deep.bits = 24;
  WavBytes surround = base;
  surround.channels = 6;
  WavBytes empty = base;
  empty.samples.clear();
  WavBytes noRate = base;
  noRate.sampleRate = 0;

  struct Case {
    const char* label;
    std::string bytes;
    const char* error;
  };
  // The cuts follow the layout of the good file: 12 bytes of RIFF header, then 8 + 16 bytes of
  // format chunk, then the data chunk. Dropping the last 3 bytes leaves 5 of the 8 data bytes
  // announced.
  const Case cases[] = {
      {"empty file", "", "not a WAV file (no RIFF/WAVE header)"},
      {"other format", "OggS" + good.substr(4), "not a WAV file (no RIFF/WAVE header)"},
      {"float samples", floats.Build(), "format code 3 is not integer PCM; save it as 8- or 16-bit PCM"},
      {"extensible floats", floatsExtensible.Build(), "format code 3 is not integer PCM; save it as 8- or 16-bit PCM"},
      {"24-bit", deep.Build(), "24-bit samples; save it as 8- or 16-bit PCM"},
      {"six channels", surround.Build(), "6 channels; only mono and stereo sounds play"},
      {"no samples", empty.Build(), "contains no samples"},
      {"no sample rate", noRate.Build(), "sample rate 0 Hz"},
      {"cut short", good.substr(0, good.size() - 3), "the data chunk runs past the end of the file (truncated?)"},
      {"header only", good.substr(0, 12), "no \"fmt \" chunk describing the samples"},
      {"no data chunk", good.substr(0, 12 + 8 + 16), "no \"data\" chunk with samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DecodeError(c.bytes, DecodeWav), c.error);
  }
}

TEST(OggDecoding, DecodesTheStereoFixture) {
  // 0.25 s at 22050 Hz: a 440 Hz tone on the left, silence on the right.
  const std::string bytes = ReadFixture("tone_stereo.ogg");
  ASSERT_FALSE(bytes.empty());
  DecodedSound sound = DecodeOgg(bytes);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.sampleRate, 22050);
  const size_t frames = sound.samples.size() / 2;
  // 0.25 s at 22050 Hz is 5512.5 frames; the tolerance allows for a slightly different length
  // after encoding.
  EXPECT_NEAR(static_cast<double>(frames), 22050 * 0.25, 64);

  double left = 0, right = 0;
  for (size_t i = 0; i < frames; ++i) {
    // Samples are interleaved, so even indexes are the left channel and odd ones the right.
    left += double(sound.samples[2 * i]) * sound.samples[2 * i];
    right += double(sound.samples[2 * i + 1]) * sound.samples[2 * i + 1];
  }
  // A sine of amplitude 16000 has an RMS of about 11300.
  EXPECT_NEAR(std::sqrt(left / frames), 11300, 1500);
  // Vorbis is lossy, so the silent channel is allowed a little noise instead of being exactly 0.
  EXPECT_LT(std::sqrt(right / frames), 200);
}

TEST(OggDecoding, BrokenStreamsAreErrors) {
  const char* kNotOgg = "not an Ogg Vorbis file, or its headers are damaged";
  const std::string good = ReadFixture("tone_stereo.ogg");
  std::string scrambled = good;
  // The first 200 bytes stay intact, so the stream begins like a proper Ogg file and fails only
  // further in. XOR with a nonzero value changes each byte it touches.
  for (size_t i = 200; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
  WavBytes wav;
  wav.samples = {1, 2};
  struct Case {
    const char* label;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", kNotOgg},
      {"text", "not an ogg file at all", kNotOgg},
      {"a WAV", wav.Build(), kNotOgg},
      {"first page only", good.substr(0, 60), kNotOgg},
      {"scrambled setup header", scrambled, kNotOgg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DecodeError(c.bytes, DecodeOgg), c.error);
  }
}

// A silent output only times its sounds: the length alone comes out the same
// as a full decode's, with no samples made.
TEST(SoundDecoding, TheLengthAloneMatchesAFullDecode) {
  const std::string ogg = ReadFixture("tone_stereo.ogg");
  ASSERT_FALSE(ogg.empty());
  WavBytes stereo;
  stereo.samples = {1, 2, 3, 4, 5, 6};
  const std::string wav = stereo.Build();
  // The list needs one common tuple type, so this compiles only while both decoders share the same
  // signature.
  for (const auto& [name, bytes, decode] : {std::tuple{"ogg", ogg, &DecodeOgg}, std::tuple{"wav", wav, &DecodeWav}}) {
    SCOPED_TRACE(name);
    const DecodedSound full = decode(bytes, Decode::Samples);
    const DecodedSound length = decode(bytes, Decode::LengthOnly);
    EXPECT_TRUE(length.samples.empty());
    EXPECT_EQ(length.channels, full.channels);
    EXPECT_EQ(length.sampleRate, full.sampleRate);
    EXPECT_EQ(length.frames, full.frames);
    // A frame is one sample per channel, so frames times channels gives the sample count.
    EXPECT_EQ(full.frames * static_cast<size_t>(full.channels), full.samples.size());
    // Rules out that the lengths agree merely because both are 0.
    EXPECT_GT(full.frames, 0u);
  }
}
