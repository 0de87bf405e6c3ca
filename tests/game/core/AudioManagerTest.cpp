#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/core/AudioManager.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot();
    audio = AudioManager::Instance();
  }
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
  for (const char* name : {"购买", "True", "False", "铺设", "落水", "BricksCast", "通关", "BG"}) {
    Sound* s = Entry(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->clip, nullptr) << name;
    EXPECT_NE(s->source, nullptr) << name;
  }
  EXPECT_TRUE(Entry("BG")->loop);
}

TEST_F(AudioManagerTest, NamesMatchExactlyOrWarn) {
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
  copy.source = &audio->Object().AddComponent<engine::AudioSource>();
  copy.source->SetClip(copy.clip);
  audio->sounds.push_back(copy);
  audio->Play("True");
  EXPECT_TRUE(Entry("True")->source->IsPlaying());
  EXPECT_FALSE(audio->sounds.back().source->IsPlaying());
}

TEST_F(AudioManagerTest, EachPlaySpreadsVolumeAndPitchWithinHalfTheVariance) {
  Sound* s = Entry("False");
  float lowV = 10, highV = 0, lowP = 10, highP = 0;
  for (int i = 0; i < 400; ++i) {
    audio->Play("False");
    lowV = std::min(lowV, s->source->Volume());
    highV = std::max(highV, s->source->Volume());
    lowP = std::min(lowP, s->source->Pitch());
    highP = std::max(highP, s->source->Pitch());
  }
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
