// What a player hears from a window session. OpenAL Soft's wave writer stands in for the speakers
// (it writes exactly what the game sends out) and the file is read back one second at a time.
// Each stretch of the session is located in the file by the device's own clock, so a slow or
// loaded machine only makes the session longer, never misplaces what is judged.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"
#include "engine/settings/Settings.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AudioManager.h"
#include "game/host/Autoplay.h"
#include "game/host/GameSession.h"
#include "game/host/WindowPlay.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowEvents.h"

using testing_support::Key;
using testing_support::Push;
using testing_support::Tap;
using testing_support::WindowEvent;

namespace {

// 16-bit PCM, channels interleaved, as the wave writer is told to write it below.
struct Wave {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;
  double Seconds() const { return rate ? static_cast<double>(samples.size()) / channels / rate : 0.0; }
};

std::uint32_t Le(const std::string& bytes, size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

Wave ReadWave(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wave wave;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wave;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    size_t size = Le(bytes, at + 4, 4);
    const size_t body = at + 8;
    // The writer fills in the data size when it closes; until then the rest of the file is data.
    if (id == "data") size = std::min(size, bytes.size() - body);
    if (id == "fmt " && size >= 16) {
      EXPECT_EQ(Le(bytes, body + 14, 2), 16u) << "bits per sample";
      wave.channels = static_cast<int>(Le(bytes, body + 2, 2));
      wave.rate = static_cast<int>(Le(bytes, body + 4, 4));
    } else if (id == "data") {
      wave.samples.resize(size / 2);
      for (size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = static_cast<std::int16_t>(Le(bytes, body + 2 * i, 2));
    }
    at = body + size + (size & 1);
  }
  return wave;
}

double Db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }

struct Level {
  double rmsDb = -180.0;
  double peakDb = -180.0;
};

// The level of [from, to) seconds of the file, all channels together.
Level LevelOf(const Wave& wave, double from, double to) {
  const auto frame = [&](double t) {
    return std::clamp<size_t>(static_cast<size_t>(std::max(0.0, t) * wave.rate), 0,
                              wave.samples.size() / static_cast<size_t>(wave.channels));
  };
  const size_t a = frame(from) * static_cast<size_t>(wave.channels);
  const size_t b = frame(to) * static_cast<size_t>(wave.channels);
  if (b <= a) return {};
  double sum = 0.0, peak = 0.0;
  for (size_t i = a; i < b; ++i) {
    const double s = wave.samples[i] / 32768.0;
    sum += s * s;
    peak = std::max(peak, std::abs(s));
  }
  return {Db(std::sqrt(sum / static_cast<double>(b - a))), Db(peak)};
}

// A stretch of the session in the file's own seconds.
struct Stretch {
  const char* what;
  double from = 0.0;
  double to = 0.0;
};

// Music is there when a second's RMS is above this (the tune is about -32 dBFS, and -50 under an
// ad); a held or muted game sends out nothing at all.
constexpr double kMusicAtLeastDb = -60.0;
constexpr double kSilenceBelowDb = -90.0;
// The loudest a sample may be anywhere in the session.
constexpr double kPeakAtMostDb = -1.0;
// What follows a change (a pause, a mute) is judged from this long after it: the device mixes ahead.
constexpr double kSettle = 0.25;

class HeardSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wavePath = dir.Path() / "heard.wav";
    // Plain 16-bit stereo with nothing between the mix and the file: no limiter to hide a hot mix,
    // no dither to blur silence.
    dir.Write("alsoft.conf",
              "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n"
              "sample-type = int16\noutput-limiter = false\ndither = false\n"
              "[wave]\nfile = " +
                  wavePath.string() + "\n");
    // Read when the process first talks to OpenAL, which is below.
    setenv("ALSOFT_CONF", (dir.Path() / "alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    window = std::make_unique<engine::Window>();
    GameSessionOptions options;
    options.seed = 3;
    options.settings = engine::Settings::Open(dir.Path() / "data");
    // A stack no gate pair can empty: the run reaches the bridge on any machine, however the
    // frames fall (a window's frame times are the clock's).
    options.settings->SetInt("InitialBrickLevel", 40);
    options.screenWidth = window->DrawableSize().x;
    options.screenHeight = window->DrawableSize().y;
    session = std::make_unique<GameSession>(std::move(options));
    ASSERT_TRUE(session->Boot());
    play = std::make_unique<WindowPlay>(*session, *window, false);
  }
  void TearDown() override {
    play.reset();
    session.reset();
    engine::AudioDevice::Close();
  }

  // Turns of the window's loop until `done`, at most `gameSeconds` of game time.
  void StepUntil(const std::function<bool()>& done, double gameSeconds, const char* what) {
    const double until = engine::Time::SinceStart() + gameSeconds;
    while (!done()) {
      ASSERT_LT(engine::Time::SinceStart(), until) << "waited in vain for " << what;
      ASSERT_TRUE(play->Step());
    }
  }
  // Turns of the loop while the device sends out `seconds` of sound.
  Stretch Listen(const char* what, double seconds) {
    Stretch s{what, engine::AudioDevice::PlayedSeconds(), 0.0};
    while (engine::AudioDevice::PlayedSeconds() < s.from + seconds) EXPECT_TRUE(play->Step());
    s.to = engine::AudioDevice::PlayedSeconds();
    return s;
  }
  bool Open(const char* screen) const {
    auto* ui = GlobalCanvas::Instance()->FindUI<UIBase>(screen, UILayer::Middle);
    return ui && ui->Object().ActiveInHierarchy();
  }
  Player& Car() const { return *SceneManger::Instance()->Player; }

  testing_support::TempDir dir;
  std::filesystem::path wavePath;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<WindowPlay> play;
};

}  // namespace

TEST_F(HeardSoundTest, MusicFromTheMainScreenOnSilenceWhilePausedOrMutedAndNoSampleNearFullScale) {
  StepUntil([&] { return Open("MainUI"); }, 10.0, "the main screen");
  ASSERT_GT(engine::AudioDevice::PlayedSeconds(), 0.0)
      << "the wave writer did not open: " << engine::AudioDevice::OutputName();
  std::vector<Stretch> music, silence;
  music.push_back(Listen("main screen", 3.0));

  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_TRUE(play->Step());
  ASSERT_TRUE(play->Pause().On());
  silence.push_back(Listen("paused", 2.0));
  Push(Tap(SDL_MOUSEBUTTONDOWN));
  Push(Tap(SDL_MOUSEBUTTONUP));
  ASSERT_TRUE(play->Step());
  ASSERT_FALSE(play->Pause().On());

  Push(Key(SDLK_m));
  ASSERT_TRUE(play->Step());
  ASSERT_TRUE(AudioManager::Instance()->Muted());
  silence.push_back(Listen("muted", 2.0));
  Push(Key(SDLK_m));
  ASSERT_TRUE(play->Step());

  // The bot plays the run as a player would, through the pointer.
  session->Scene().CreateObject("Autoplay").AddComponent<Autoplay>().runsWanted = 1;
  StepUntil([&] { return Car().IsPlay; }, 10.0, "the run to start");
  music.push_back(Listen("run", 3.0));

  // The busiest moment: the bridge laid at full speed under the music, and on it every sound
  // that can come with a tile at once (the tile, the tenth tile's throw and jackpot, its number).
  StepUntil([&] { return Car().Isend; }, 90.0, "the finish");
  // The car speeds up over the water; 2.5 s on it pays bricks faster than one a frame, a slab every frame.
  const double bridge = engine::Time::SinceStart();
  StepUntil([&] { return !Car().Isend || engine::Time::SinceStart() > bridge + 2.5; }, 5.0, "full speed");
  ASSERT_TRUE(Car().Isend) << "the bridge ended before it reached full speed";
  AudioManager& audio = *AudioManager::Instance();
  audio.Play("True");
  audio.Play("BricksCast");
  audio.Cue("Jackpot");
  audio.Cue("Number");
  const Stretch busiest = Listen("busiest", 2.0);
  play.reset();
  session.reset();
  engine::AudioDevice::Close();  // the writer completes the file

  const Wave wave = ReadWave(wavePath);
  ASSERT_EQ(wave.channels, 2);
  ASSERT_EQ(wave.rate, 44100);
  ASSERT_GE(wave.Seconds(), busiest.to - 0.1);
  const auto seconds = [](const Stretch& s, const std::function<void(double, double)>& each) {
    for (double t = s.from + kSettle; t + 1.0 <= s.to; t += 1.0) each(t, t + 1.0);
  };
  for (const Stretch& s : music)
    seconds(s, [&](double a, double b) {
      const Level level = LevelOf(wave, a, b);
      std::printf("%-12s %6.2f s: rms %6.1f dBFS, peak %6.1f dBFS\n", s.what, a, level.rmsDb, level.peakDb);
      EXPECT_GT(level.rmsDb, kMusicAtLeastDb) << s.what << " at " << a << " s: no music";
    });
  for (const Stretch& s : silence)
    seconds(s, [&](double a, double b) {
      const Level level = LevelOf(wave, a, b);
      std::printf("%-12s %6.2f s: rms %6.1f dBFS, peak %6.1f dBFS\n", s.what, a, level.rmsDb, level.peakDb);
      EXPECT_LT(level.peakDb, kSilenceBelowDb) << s.what << " at " << a << " s: something is heard";
    });
  const Level loudest = LevelOf(wave, busiest.from, busiest.to);
  std::printf("%-12s %6.2f s: rms %6.1f dBFS, peak %6.1f dBFS\n", busiest.what, busiest.from, loudest.rmsDb,
              loudest.peakDb);
  EXPECT_GT(loudest.peakDb, -20.0) << "the busiest moment is not heard";
  for (double t = 0.0; t < wave.Seconds(); t += 1.0) {
    const Level level = LevelOf(wave, t, t + 1.0);
    EXPECT_LE(level.peakDb, kPeakAtMostDb) << "a sample near full scale at " << t << " s";
  }
}
