/*
 * Drives the AudioManager of a booted game and reads the outcome from its sound table, its sources
 * and its mixer group. Effects go through Play or Cue, while SetSound and PlayMusic choose the
 * background loop. Anything that takes time, such as fades, retrigger gaps and ducking, advances
 * only when the world runs frames, so tests step the world between an action and its check.
 * Several tests edit table entries or reseed the shared random generator to make the result exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/AudioManager.h"
#include "platform/adsdk/RecordingAdSdk.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

// Boots a fresh game for each test, then takes the manager from it; Entry relies on that order
// because it reads through audio.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot();
    audio = AudioManager::Instance();
  }
  // Returns the first entry with that name, or null. The pointer leads into audio->sounds, so
  // adding an entry may invalidate it; look the name up again afterwards.
  Sound* Entry(const char* name) {
    for (Sound& s : audio->sounds)
      if (s.name == name) return &s;
    return nullptr;
  }
  GameWorld world;
  AudioManager* audio = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, EveryNameTheGamePlaysIsInTheTableWithAClip) {
  for (const char* name : {"购买", "True", "False", "铺设", "落水", "BricksCast", "通关", "BG", "BGRun", "Tap",
                           "Number", "Jump", "Jackpot", "CoinTick", "CoinsIn", "Continue"}) {
    Sound* s = Entry(name);
    // Stops the test here on a missing name, because the next checks dereference the entry.
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->clip, nullptr) << name;
    EXPECT_NE(s->source, nullptr) << name;
  }
  EXPECT_TRUE(Entry("BG")->loop);
}

TEST_F(AudioManagerTest, NamesMatchExactlyOrWarn) {
  // Capturing must begin before the calls whose warnings are counted.
  engine::LogCapture log;
  audio->Play("true");
  audio->Pause("Nope");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound: true not found!"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound: Nope not found!"), 1);
  audio->Play("True");
  EXPECT_TRUE(Entry("True")->source->IsPlaying());
}

TEST_F(AudioManagerTest, TheFirstOfTwoEntriesWithOneNamePlays) {
  Sound copy = *Entry("True");
  // The copied entry still points at the original's source. With one of its own, the test can tell
  // which entry played.
  copy.source = &audio->Object().AddComponent<engine::AudioSource>();
  copy.source->SetClip(copy.clip);
  audio->sounds.push_back(copy);
  audio->Play("True");
  EXPECT_TRUE(Entry("True")->source->IsPlaying());
  EXPECT_FALSE(audio->sounds.back().source->IsPlaying());
}

TEST_F(AudioManagerTest, EachPlaySpreadsVolumeAndPitchWithinHalfTheVariance) {
  Sound* s = Entry("False");
  // Starting values lie outside the expected range, so the first play replaces them all.
  float lowV = 10, highV = 0, lowP = 10, highP = 0;
  for (int i = 0; i < 400; ++i) {
    audio->Play("False");
    lowV = std::min(lowV, s->source->Volume());
    highV = std::max(highV, s->source->Volume());
    lowP = std::min(lowP, s->source->Pitch());
    highP = std::max(highP, s->source->Pitch());
  }
  // The variance is the full width of the spread, half on each side: a variance of 0.2 gives 0.9
  // to 1.1 times the base value. The 1e-5 absorbs float rounding.
  EXPECT_GE(lowV, s->volume * (1 - s->volumeVariance / 2) - 1e-5f);
  EXPECT_LE(highV, s->volume * (1 + s->volumeVariance / 2) + 1e-5f);
  EXPECT_GE(lowP, s->pitch * (1 - s->pitchVariance / 2) - 1e-5f);
  EXPECT_LE(highP, s->pitch * (1 + s->pitchVariance / 2) + 1e-5f);
  EXPECT_LT(lowV, highV);  // it does spread
  EXPECT_LT(lowP, highP);
}

TEST_F(AudioManagerTest, TheBackgroundSwitchPlaysAndPauses) {
  audio->SetSound(false);  // pausing what never played does nothing
  EXPECT_FALSE(Entry("BG")->source->IsPlaying());
  audio->SetSound(true);
  EXPECT_TRUE(Entry("BG")->source->IsPlaying());
  audio->SetSound(false);
  EXPECT_TRUE(Entry("BG")->source->IsPaused());
}

TEST_F(AudioManagerTest, TheBackgroundSwitchLeavesPlayingMusicWhereItIs) {
  audio->SetSound(true);
  world.Simulate(1.0f);
  const float at = Entry("BG")->source->PlaybackPosition();
  // Proves that playback really moved; at position 0 the later comparisons would pass even after a
  // restart.
  EXPECT_GT(at, 0.5f);
  audio->SetSound(true);  // the main screen opening again
  EXPECT_GE(Entry("BG")->source->PlaybackPosition(), at);
  audio->SetSound(false);
  audio->SetSound(true);
  EXPECT_TRUE(Entry("BG")->source->IsPlaying());
  EXPECT_GE(Entry("BG")->source->PlaybackPosition(), at) << "resumed, not restarted";
}

// The game's random numbers are the game: what the sound adds must not take any of them.
TEST_F(AudioManagerTest, CuesAndTheMusicTakeNoneOfTheGamesRandomNumbers) {
  engine::Random::Seed(7);
  // The first number after seed 7. Drawing it again after the cues and the music shows that they
  // took none, and the wide range makes a chance match unlikely.
  const int expected = engine::Random::Range(0, 1 << 30);
  engine::Random::Seed(7);
  for (int i = 0; i < 20; ++i) audio->Cue("Tap");
  audio->SetSound(true);
  EXPECT_EQ(engine::Random::Range(0, 1 << 30), expected);

  engine::Random::Seed(7);
  audio->Play("Tap");  // the table's spread, as the game has always drawn it: two numbers
  engine::Random::Seed(7);
  // Two draws by hand make afterTwo the third number from seed 7, so the last check holds only if
  // Play takes exactly two.
  engine::Random::Range(0.0f, 1.0f);
  engine::Random::Range(0.0f, 1.0f);
  const int afterTwo = engine::Random::Range(0, 1 << 30);
  engine::Random::Seed(7);
  audio->Play("Tap");
  EXPECT_EQ(engine::Random::Range(0, 1 << 30), afterTwo);
}

TEST_F(AudioManagerTest, AQuickRunOfPlaysIsHeardAtMostSoOftenAndClimbsASemitoneAStart) {
  Sound* s = Entry("铺设");
  // Without variance the pitch depends on the climb alone, so it can be read back as whole
  // semitones.
  s->volumeVariance = s->pitchVariance = 0.0f;
  s->retrigger = 0.1f;
  s->pitchClimb = 3;
  // Twelve semitones double the pitch: a ratio of about 1.0595 gives 1. Rounding hides the float
  // error.
  const auto semitones = [&] { return std::lround(12.0 * std::log2(s->source->Pitch() / s->pitch)); };
  std::vector<long> heard;
  // One play a frame for 0.5 s: heard every 0.1 s, each a semitone up until three, then level.
  for (int frame = 0; frame < 30; ++frame) {
    const float before = s->source->PlaybackPosition();
    audio->Play("铺设");
    // A position that jumps back means the sound started again. Frame 0 has no earlier playback to
    // compare with, so it is counted directly.
    if (s->source->PlaybackPosition() < before || frame == 0) heard.push_back(semitones());
    world.Frame();
  }
  // Starts fall at about 0, 0.1, 0.2, 0.3 and 0.4 s. The fifth would be four semitones up, but
  // pitchClimb holds it at 3.
  EXPECT_EQ(heard, (std::vector<long>{0, 1, 2, 3, 3}));
  world.Simulate(AudioManager::kClimbGap + 0.1f);
  audio->Play("铺设");
  EXPECT_EQ(semitones(), 0) << "after a pause the run starts again at the sound's own pitch";
}

TEST(AudioManagerDuckTest, TheGameSitsUnderAFullScreenAdUntilItCloses) {
  auto owned = std::make_unique<platform::adsdk::RecordingAdSdk>();
  // Taken before the move: ownership passes to the world, but the object stays where it is, so the
  // reference holds while the world lives.
  platform::adsdk::RecordingAdSdk& sdk = *owned;
  GameWorld world(engine::Settings::InMemory(), std::move(owned));
  world.Boot();
  engine::AudioMixerGroup& sounds = *AudioManager::Instance()->mixerGroup;
  struct Case {
    platform::adsdk::FullscreenAdEvents& ad;
    bool failsToShow;
  };
  // The third row reports a failure after Displayed, which must lift the ducking just as Hidden
  // does.
  for (const Case& c : {Case{sdk.Interstitial, false}, Case{sdk.Rewarded, false}, Case{sdk.Interstitial, true}}) {
    c.ad.Displayed.Raise("unit");
    world.Frame();
    EXPECT_FLOAT_EQ(sounds.Volume(), AudioManager::kDuckedGain);
    if (c.failsToShow)
      c.ad.DisplayFailed.Raise("unit", -23);
    else
      c.ad.Hidden.Raise("unit");
    world.Frame();
    // Full volume again, so each row starts from the same level and ducking does not add up.
    EXPECT_FLOAT_EQ(sounds.Volume(), 1.0f);
  }
}

TEST_F(AudioManagerTest, ARunCrossFadesToItsOwnLoopAndTheMenusPickTheirsUpWhereTheyLeftIt) {
  Sound& menu = *Entry("BG");
  Sound& run = *Entry("BGRun");
  world.Simulate(4.0f);  // past the boot screen: the main screen has started the music
  ASSERT_TRUE(menu.source->IsPlaying());
  audio->PlayMusic("BGRun");
  world.Simulate(AudioManager::kMusicFade / 2);
  EXPECT_TRUE(menu.source->IsPlaying() && run.source->IsPlaying()) << "both heard while they cross";
  EXPECT_LT(menu.source->Volume(), menu.volume);
  EXPECT_GT(run.source->Volume(), 0.0f);
  // With the half before it, this makes one and a half fades, well past the end of the cross-fade.
  world.Simulate(AudioManager::kMusicFade);
  EXPECT_TRUE(menu.source->IsPaused());
  EXPECT_FLOAT_EQ(run.source->Volume(), run.volume);
  const float menuAt = menu.source->PlaybackPosition();
  EXPECT_GT(menuAt, 1.0f);

  // While the run's loop plays, this does more than start "BG": it also fades "BGRun" out and
  // leaves it paused.
  audio->SetSound(true);  // the end screen
  world.Simulate(AudioManager::kMusicFade + 0.1f);
  EXPECT_TRUE(run.source->IsPaused());
  EXPECT_FLOAT_EQ(menu.source->Volume(), menu.volume);
  EXPECT_GT(menu.source->PlaybackPosition(), menuAt) << "on from where it was held";
  // Only kMusicFade + 0.1 s have been simulated since menuAt was read, so resumed music can have
  // moved on by about that much; the other 0.1 s is slack.
  EXPECT_LT(menu.source->PlaybackPosition(), menuAt + AudioManager::kMusicFade + 0.2f);
}
