/*
 * Checks that audio components written in a template reach live objects. The fixture registers the
 * components, opens the silent output and writes one sound; LoadSpeaker then builds a template
 * around the AudioSource fields a test passes in. Valid fields are followed through Instantiate
 * and one frame of the loop. A missing sound still gives a usable template, while a malformed
 * field makes the load return null.
 */
#include <gtest/gtest.h>

#include "LogTexts.h"
#include "WavBytes.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/support/KeepAssetsRoot.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class AudioTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed before the first load, since a template can use only registered component types.
    RegisterAudioComponents();
    // Lets sources play without sound hardware.
    AudioDevice::Open(AudioOutput::Silent);
    Resources::SetRoot(assets.Path());
    WavBytes wav;
    wav.samples.assign(800, 0);
    assets.Write("Sounds/BG.wav", wav.Build());
  }
  void TearDown() override {
    AudioClip::ClearCache();
    AudioDevice::Close();
  }

  // The fields are pasted right after the type, so the text must be empty or start with a comma.
  // The listener is component 0 and the source component 1, the index that the expected errors
  // name.
  const Template* LoadSpeaker(const std::string& sourceFields) {
    assets.Write("Prefabs/Speaker.json", R"({"name": "Speaker", "components": [{"type": "AudioListener"},
      {"type": "AudioSource")" + sourceFields +
                                             "}]}");
    return Resources::LoadTemplate("Prefabs/Speaker");
  }

  testing_support::KeepAssetsRoot keepRoot;
  testing_support::TempDir assets;
  LogCapture log;
};

}  // namespace

TEST_F(AudioTemplateTest, FieldsReachTheSource) {
  const Template* t =
      LoadSpeaker(R"(, "clip": "Sounds/BG", "volume": 0.75, "pitch": 1.5, "loop": true, "playOnStart": true)");
  ASSERT_TRUE(t);
  Scene scene;
  FrameLoop loop(scene);
  SceneObject& speaker = t->Instantiate(scene);
  auto* source = speaker.GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_TRUE(speaker.GetComponent<AudioListener>());
  ASSERT_TRUE(source->Clip());
  EXPECT_EQ(source->Clip()->Name(), "Sounds/BG.wav");
  // 0.75 and 1.5 have exact float values, so plain equality works here.
  EXPECT_EQ(source->Volume(), 0.75f);
  EXPECT_EQ(source->Pitch(), 1.5f);
  EXPECT_TRUE(source->Loop());
  // playOnStart takes effect in the first frame, not in Instantiate, so the source must still be
  // idle here.
  EXPECT_FALSE(source->IsPlaying());
  loop.RunFrame(0.02f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioTemplateTest, DefaultsPlayNothingBySelf) {
  // With no fields the component is just its type, so the checks below pin the defaults.
  const Template* t = LoadSpeaker("");
  ASSERT_TRUE(t);
  Scene scene;
  auto* source = t->Instantiate(scene).GetComponent<AudioSource>();
  EXPECT_EQ(source->Clip(), nullptr);
  EXPECT_EQ(source->Volume(), 1.0f);
  EXPECT_EQ(source->Pitch(), 1.0f);
  EXPECT_FALSE(source->Loop());
  EXPECT_FALSE(source->PlayOnStart());
}

TEST_F(AudioTemplateTest, AMissingClipIsAnErrorLineAndTheSourceStaysSilent) {
  const Template* t = LoadSpeaker(R"(, "clip": "Sounds/Gone", "playOnStart": true)");
  ASSERT_TRUE(t);
  // Compared before Instantiate, which shows that the clip is looked up, and its absence logged,
  // while the template loads.
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"error: audio: Sounds/Gone: no sound file Sounds/Gone.wav or "
                                                  "Sounds/Gone.ogg in " +
                                                  assets.Path().string()}));
  Scene scene;
  FrameLoop loop(scene);
  auto* source = t->Instantiate(scene).GetComponent<AudioSource>();
  // playOnStart is set, so this frame tries to start a source that has no clip; it must simply
  // stay idle.
  loop.RunFrame(0.02f);
  EXPECT_EQ(source->Clip(), nullptr);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTemplateTest, MalformedFieldsFailTheTemplate) {
  struct Case {
    const char* fields;
    const char* error;
  };
  const char* at = "assets: Prefabs/Speaker.json: /components/1/";
  // Covers values on both sides of the volume range, a pitch below 0.01, wrong JSON types and an
  // unknown key. Each must fail the whole template, unlike a clip path that leads to no file.
  const Case cases[] = {
      {R"(, "volume": 2)", "volume: must be between 0 and 1 (got 2)"},
      {R"(, "volume": -0.1)", "volume: must be between 0 and 1 (got -0.1)"},
      {R"(, "pitch": 0)", "pitch: must be a speed factor of at least 0.01 (got 0)"},
      {R"(, "volume": "loud")", "volume: expected a number"},
      {R"(, "clip": 5)", "clip: expected a string"},
      {R"(, "loop": 1)", "loop: expected true or false"},
      {R"(, "playOnAwake": true)", "playOnAwake: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    log.Clear();
    // The cases rewrite one and the same file, so the cache is emptied to make each load read the
    // new text.
    Resources::ClearCache();
    EXPECT_EQ(LoadSpeaker(c.fields), nullptr);
    // Comparing the whole log also proves that a bad field gives one line and no follow-up errors.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"error: " + std::string(at) + c.error + " (object \"Speaker\")"}));
  }
}
