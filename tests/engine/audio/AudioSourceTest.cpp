/*
 * Exercises audio sources and listeners against an OpenAL device and against the silent output.
 * The parameterized tests run the same playback steps on both: the fixture opens the output,
 * builds a scene with one speaker, and steps frames while real time passes equally. The plain
 * tests below it cover what belongs to one output or to switching between them. The audio device,
 * the game clock and the listener count are shared by the whole process, so tests reset or close
 * what they use.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "LogTexts.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

// CTest sets this too; run by hand, the tests must not reach a real sound card either.
const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// Makes a clip in memory, without a file or the clip cache. The sample count is frames times
// channels: 0.1 s in stereo is 800 frames, so 1600 samples.
std::shared_ptr<const AudioClip> Tone(float seconds, int channels = 1) {
  DecodedSound sound;
  sound.channels = channels;
  sound.sampleRate = 8000;
  sound.samples.assign(static_cast<size_t>(8000 * seconds) * channels, 1000);
  return std::make_shared<const AudioClip>("tone", std::move(sound));
}

// A scene with a speaker on the output under test. Waiting advances game time
// (the silent output's clock) and as much real time (the device's clock).
class AudioOutputTest : public ::testing::TestWithParam<AudioOutput> {
 protected:
  void SetUp() override {
    Time::Reset();
    AudioDevice::Open(GetParam());
    // Drops whatever opening the output logged, so tests can demand an empty log or an exact list
    // of lines.
    log.Clear();
    scene = std::make_unique<Scene>();
    loop = std::make_unique<FrameLoop>(*scene);
    speaker = &scene->CreateObject("Speaker");
    source = &speaker->AddComponent<AudioSource>();
  }
  void TearDown() override {
    // The loop was built on a reference to the scene, so it goes first; the scene then takes its
    // sources with it while the output is still open.
    loop.reset();
    scene.reset();
    AudioDevice::Close();
  }

  void Wait(float seconds) {
    // The deadline is taken before the frames run, so the time they cost counts towards the wait
    // and only the rest is slept.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    loop->RunSeconds(seconds, kFrame);
    std::this_thread::sleep_until(until);
  }
  /// Frame by frame until `done` holds; false after `limit` seconds.
  bool WaitUntil(const std::function<bool()>& done, float limit = 3.0f) {
    for (float waited = 0; waited < limit; waited += kFrame) {
      if (done()) return true;
      Wait(kFrame);
    }
    // The last Wait may be the one that fulfils the condition, so it is asked once more after the
    // limit.
    return done();
  }

  std::unique_ptr<Scene> scene;
  std::unique_ptr<FrameLoop> loop;
  SceneObject* speaker = nullptr;
  AudioSource* source = nullptr;
  LogCapture log;
};

// Supplies the suffix that tells the two runs of a test apart; GoogleTest accepts only letters,
// digits and underscores here.
std::string OutputName(const testing::TestParamInfo<AudioOutput>& info) {
  return info.param == AudioOutput::Device ? "NullDevice" : "Silent";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Outputs, AudioOutputTest, testing::Values(AudioOutput::Device, AudioOutput::Silent),
                         OutputName);

TEST_P(AudioOutputTest, OpensTheOutputAsked) {
  // Tests run with OpenAL Soft's null driver, so "Device" really goes through OpenAL.
  EXPECT_EQ(AudioDevice::IsSilent(), GetParam() == AudioOutput::Silent);
  EXPECT_EQ(AudioDevice::OutputName() == "silent", GetParam() == AudioOutput::Silent);
}

TEST_P(AudioOutputTest, PlayPauseResumeRestartStop) {
  source->SetClip(Tone(2.0f));
  EXPECT_FALSE(source->IsPlaying());

  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());
  // Waiting for a position rather than a fixed time allows for a device that starts late. At least
  // 0.1 s must have played to leave room for the restart check further down.
  ASSERT_TRUE(WaitUntil([&] { return source->PlaybackPosition() >= 0.1f; }));

  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  const float pausedAt = source->PlaybackPosition();
  Wait(0.1f);
  EXPECT_TRUE(source->IsPaused());
  EXPECT_NEAR(source->PlaybackPosition(), pausedAt, 1e-3f);

  source->Play();  // resumes from the pause
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_GE(source->PlaybackPosition(), pausedAt - 1e-3f);
  Wait(0.05f);
  const float beforeRestart = source->PlaybackPosition();
  EXPECT_GE(beforeRestart, pausedAt);

  source->Play();  // playing a playing source starts it again
  EXPECT_TRUE(source->IsPlaying());
  // The position was at least about 0.1 s before, so a drop of more than 0.05 s can only come from
  // starting over, not from jitter.
  EXPECT_LT(source->PlaybackPosition(), beforeRestart - 0.05f);

  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());
  EXPECT_EQ(source->PlaybackPosition(), 0.0f);
  source->Pause();  // pausing a stopped source does nothing
  EXPECT_FALSE(source->IsPaused());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(AudioOutputTest, PlaysToTheEndUnlessLooping) {
  AudioSource& looped = speaker->AddComponent<AudioSource>();
  looped.SetClip(Tone(0.1f, 2));
  looped.SetLoop(true);
  source->SetClip(Tone(0.1f));

  source->Play();
  looped.Play();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil([&] { return !source->IsPlaying(); }));
  // The clip lasts 100 ms; the bound of 90 ms leaves some slack for timing while still catching a
  // clip that ends at once.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90));
  // By the end of this wait at least 0.29 s have passed, well over twice the length of the looped
  // clip, so it must have wrapped around to be still playing.
  Wait(0.2f);
  EXPECT_TRUE(looped.IsPlaying());
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioOutputTest, ASourceWithoutClipPlaysNothing) {
  source->Play();
  EXPECT_FALSE(source->IsPlaying());

  source->SetClip(Tone(1.0f));
  source->Play();
  source->SetClip(nullptr);  // a changed clip stops the source
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(AudioOutputTest, HidingStopsAndAHiddenSourceDoesNotPlay) {
  source->SetClip(Tone(1.0f));
  source->Play();
  speaker->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  // This call, not the hiding, is what logs the warning: the list compared below holds exactly one
  // line.
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Texts(log),
            (std::vector<std::string>{"warning: audio: the AudioSource on \"Speaker\" is inactive and does not play"}));
  speaker->SetActive(true);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
}

TEST_P(AudioOutputTest, PlayOnStartPlaysWithTheFirstFrame) {
  AudioSource& music = speaker->AddComponent<AudioSource>();
  music.SetClip(Tone(1.0f));
  // The flag is set after the component was added, which still works because it takes effect with
  // the first frame and not on adding.
  music.SetPlayOnStart(true);
  EXPECT_FALSE(music.IsPlaying());
  loop->RunFrame(kFrame);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_FALSE(source->IsPlaying());
}

// Values out of range are clamped silently: 1.05 becomes 1, -0.5 becomes 0, and a pitch of 0
// becomes kMinPitch, which keeps the playing time finite.
TEST_P(AudioOutputTest, VolumeAndPitchStayInRange) {
  source->SetVolume(1.05f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->SetVolume(-0.5f);
  EXPECT_EQ(source->Volume(), 0.0f);
  source->SetPitch(0.0f);
  EXPECT_EQ(source->Pitch(), AudioSource::kMinPitch);
  source->SetPitch(1.2f);
  EXPECT_EQ(source->Pitch(), 1.2f);
}

// The playing time is the clip length divided by the pitch: 0.5 s at pitch 2 lasts 0.25 s, so it
// still plays after 0.24 s and is over after 0.26 s. At pitch 0.5 it lasts 1 s. A looping clip
// plays on after ten times its length.
TEST(SilentOutput, CountsDownTheClipLengthAtItsPitch) {
  struct Case {
    float clipSeconds;
    float pitch;
    bool loop;
    float after;
    bool playing;
  };
  const Case cases[] = {
      {0.5f, 1.0f, false, 0.48f, true},  {0.5f, 1.0f, false, 0.52f, false}, {0.5f, 2.0f, false, 0.24f, true},
      {0.5f, 2.0f, false, 0.26f, false}, {0.5f, 0.5f, false, 0.98f, true},  {0.5f, 0.5f, false, 1.02f, false},
      {0.5f, 1.0f, true, 5.0f, true},
  };
  AudioDevice::Open(AudioOutput::Silent);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipSeconds << " s at pitch " << c.pitch << " after " << c.after);
    Time::Reset();
    Scene scene;
    FrameLoop loop(scene);
    auto& source = scene.CreateObject("S").AddComponent<AudioSource>();
    source.SetClip(Tone(c.clipSeconds));
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    source.Play();
    // Frames of 0.01 s are finer than the 0.02 s between a checked time and the expected end.
    loop.RunSeconds(c.after, 0.01f);
    EXPECT_EQ(source.IsPlaying(), c.playing);
  }
  AudioDevice::Close();
}

// One source lives through three outputs and a close. A switch stops it but keeps its settings,
// here the volume, and a new Play is enough to start it on the next output.
TEST(AudioDevice, ReopeningLeavesSourcesStoppedAndUsable) {
  AudioDevice::Open(AudioOutput::Device);
  {
    Scene scene;
    auto& source = scene.CreateObject("S").AddComponent<AudioSource>();
    source.SetClip(Tone(1.0f));
    source.SetVolume(0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());

    AudioDevice::Open(AudioOutput::Silent);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Volume(), 0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());

    AudioDevice::Open(AudioOutput::Device);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // Closing under a living source must stop it as well; the source is then destroyed with no
    // output open.
    AudioDevice::Close();
    EXPECT_FALSE(source.IsPlaying());
  }
  AudioDevice::Close();
}

TEST(AudioListener, NothingIsHeardWithoutAnActiveListener) {
  LogCapture log;
  // The gain is read straight from OpenAL, which needs a real context, so the silent output would
  // not do.
  AudioDevice::Open(AudioOutput::Device);
  log.Clear();
  auto gain = [] {
    // OpenAL leaves the variable untouched when a query fails, and -1 matches neither of the gains
    // expected below.
    ALfloat g = -1;
    alGetListenerf(AL_GAIN, &g);
    return g;
  };
  {
    Scene scene;
    EXPECT_EQ(gain(), 0.0f);
    auto& ears = scene.CreateObject("Ears");
    ears.AddComponent<AudioListener>();
    EXPECT_EQ(gain(), 1.0f);
    auto& more = scene.CreateObject("MoreEars");
    more.AddComponent<AudioListener>();
    EXPECT_EQ(
        Texts(log),
        (std::vector<std::string>{"warning: audio: 2 AudioListeners are active (the last on \"MoreEars\"); keep one"}));
    // Hiding one of two listeners must not mute the output; the gain drops to 0 only when the last
    // active one goes.
    more.SetActive(false);
    EXPECT_EQ(gain(), 1.0f);
    ears.SetActive(false);
    EXPECT_EQ(gain(), 0.0f);
    // Shown again so that the scene is destroyed with an active listener, which has to leave the
    // count and the gain at 0.
    ears.SetActive(true);
  }
  EXPECT_EQ(AudioListener::ActiveCount(), 0);  // the scene took its listener with it
  EXPECT_EQ(gain(), 0.0f);
  AudioDevice::Close();
}
