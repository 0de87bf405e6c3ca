/*
 * Checks how sound files become clips: lookup by path without extension, caching, error lines, and
 * the length-only load used with a silent output. The fixture writes a generated WAV and a copy of
 * an Ogg fixture into a temporary assets folder and captures the log for the whole test. Clips
 * depend on two pieces of shared state, the assets root and the open audio device, and the last
 * two tests change these between loads of the same path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LogTexts.h"
#include "WavBytes.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "tests/support/KeepAssetsRoot.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class AudioClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(assets.Path());
    WavBytes wav;
    wav.sampleRate = 4000;
    // 2000 samples at 4000 per second.
    wav.samples.assign(2000, 100);  // 0.5 s
    assets.Write("Sounds/True.wav", wav.Build());
    // Copied into the temporary folder because clips are looked up under the assets root; binary
    // mode keeps the bytes unchanged.
    std::ifstream in(std::string(AUDIO_FIXTURES) + "/tone_stereo.ogg", std::ios::binary);
    std::ostringstream ogg;
    ogg << in.rdbuf();
    assets.Write("Sounds/Tone.ogg", ogg.str());
  }
  void TearDown() override { AudioClip::ClearCache(); }

  testing_support::KeepAssetsRoot keepRoot;
  testing_support::TempDir assets;
  LogCapture log;
};

}  // namespace

TEST_F(AudioClipTest, LoadsWavOrOggByResourcePathOnce) {
  auto wav = AudioClip::Load("Sounds/True");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->Name(), "Sounds/True.wav");
  EXPECT_FLOAT_EQ(wav->Seconds(), 0.5f);
  // The second load must return the same clip, not an equal copy.
  EXPECT_EQ(AudioClip::Load("Sounds/True"), wav);

  auto ogg = AudioClip::Load("Sounds/Tone");
  ASSERT_TRUE(ogg);
  EXPECT_EQ(ogg->Name(), "Sounds/Tone.ogg");
  EXPECT_EQ(ogg->Channels(), 2);
  EXPECT_NEAR(ogg->Seconds(), 0.25f, 0.01f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioClipTest, WavWinsOverOggOfTheSameName) {
  // The content is no valid Ogg file, so the test would fail if this file were chosen over the
  // WAV.
  assets.Write("Sounds/True.ogg", "whatever");
  auto clip = AudioClip::Load("Sounds/True");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "Sounds/True.wav");
}

TEST_F(AudioClipTest, MissingBrokenAndRefusedSoundsAreOneErrorLineEach) {
  // The length 12 keeps the zero bytes. The RIFF size of 4 covers just the word WAVE, so the
  // header is consistent and the first thing wrong is the absent "fmt " chunk.
  assets.Write("Sounds/Bad.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
  assets.Write("Sounds/Bad2.ogg", "OggS and then nothing useful");
  struct Case {
    const char* path;
    std::string line;
  };
  // The last line starts with "assets:" because the path is refused before any sound file is
  // looked for.
  const Case cases[] = {
      {"Sounds/Nope",
       "audio: Sounds/Nope: no sound file Sounds/Nope.wav or Sounds/Nope.ogg in " + assets.Path().string()},
      {"Sounds/Bad", "audio: Sounds/Bad.wav: no \"fmt \" chunk describing the samples"},
      {"Sounds/Bad2", "audio: Sounds/Bad2.ogg: not an Ogg Vorbis file, or its headers are damaged"},
      {"../Sounds/True", "assets: \"../Sounds/True\": refused: '..' would leave the assets folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The capture belongs to the fixture, so lines of the previous case must go before the whole
    // log is compared.
    log.Clear();
    EXPECT_EQ(AudioClip::Load(c.path), nullptr);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"error: " + c.line}));
  }
}

TEST_F(AudioClipTest, ClipsOfAnotherAssetsFolderDoNotMix) {
  auto first = AudioClip::Load("Sounds/True");
  testing_support::TempDir other;
  WavBytes longer;
  longer.sampleRate = 4000;
  longer.samples.assign(8000, 5);
  other.Write("Sounds/True.wav", longer.Build());
  // The cache is deliberately not cleared: the same path under the new root must give the new file
  // of 8000 / 4000 = 2 s, while the clip loaded earlier keeps its 0.5 s.
  Resources::SetRoot(other.Path());
  auto second = AudioClip::Load("Sounds/True");
  ASSERT_TRUE(first && second);
  EXPECT_FLOAT_EQ(second->Seconds(), 2.0f);
  EXPECT_FLOAT_EQ(first->Seconds(), 0.5f);
}

// A muted game only times its sounds: loaded while the output is silent a clip
// has its length and no samples; once a real output is open the next load decodes it.
TEST_F(AudioClipTest, ASilentOutputReadsOnlyTheLengthAndARealOneDecodes) {
  AudioDevice::Open(AudioOutput::Silent);
  for (const char* path : {"Sounds/True", "Sounds/Tone"}) {
    SCOPED_TRACE(path);
    auto timed = AudioClip::Load(path);
    ASSERT_TRUE(timed);
    EXPECT_FALSE(timed->HasSamples());
    EXPECT_GT(timed->Seconds(), 0.2f);
    // With the silent output closed, loading the same path must decode the sound and not hand back
    // the clip that has only a length.
    AudioDevice::Close();
    auto decoded = AudioClip::Load(path);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->HasSamples());
    EXPECT_FLOAT_EQ(decoded->Seconds(), timed->Seconds());
    // Puts the silent output back for the next path; the last round's is closed after the loop.
    AudioDevice::Open(AudioOutput::Silent);
  }
  AudioDevice::Close();
}
