/*
 * Turns the sound table into one audio source per entry and plays them by name through one output
 * group. InitAudio has to run first: it fills the table, and later calls use an entry's source
 * without a check. Play, Cue and PlayMusic each draw a random spread and meet in StartSound, which
 * decides whether the start is heard and at what volume and pitch. PlayMusic sets fade targets,
 * and Update moves the volumes there frame by frame. Mute and duck act on the group and leave the
 * sources' own volumes alone.
 */
#include "game/core/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "platform/adsdk/MediationSdk.h"

namespace {

// The table is rejected whole on a bad entry: half a sound table would make
// some names play and others warn, which is harder to notice than an error.
std::vector<Sound> ReadSoundTable() {
  const nlohmann::json* data = engine::Resources::LoadJson("Data/AudioData");
  if (!data) return {};
  try {
    // The order matters: contains must have passed before the const operator[] is used, because
    // nlohmann leaves a missing key there undefined.
    if (!data->is_object() || !data->contains("sounds") || !(*data)["sounds"].is_array())
      throw engine::RecordError("expected {\"sounds\": [ … ]}");
    std::vector<Sound> table;
    for (const auto& entry : (*data)["sounds"]) {
      Sound sound;
      engine::ReadRecord(entry, sound, engine::Field("name", &Sound::name), engine::Field("clip", &Sound::clipPath),
                         engine::Field("volume", &Sound::volume),
                         engine::Field("volumeVariance", &Sound::volumeVariance), engine::Field("pitch", &Sound::pitch),
                         engine::Field("pitchVariance", &Sound::pitchVariance), engine::Field("loop", &Sound::loop),
                         engine::Field("mixerGroup", &Sound::mixerGroup), engine::Field("retrigger", &Sound::retrigger),
                         engine::Field("pitchClimb", &Sound::pitchClimb));
      if (sound.retrigger < 0.0f || sound.pitchClimb < 0 || sound.pitchClimb > 24)
        throw engine::RecordError("sound \"" + sound.name +
                                  "\": retrigger must be 0 or more seconds and pitchClimb 0 to 24 semitones");
      table.push_back(std::move(sound));
    }
    return table;
  } catch (const engine::RecordError& e) {
    engine::Log::Error(std::string("audio: Data/AudioData.json: ") + e.what() + "; no sounds will play");
    return {};
  }
}

}  // namespace

void AudioManager::InitAudio() {
  Object().AddComponent<engine::AudioListener>();
  mixerGroup = std::make_shared<engine::AudioMixerGroup>("Master");
  if (engine::Settings::HasCurrent()) mixerGroup->SetMuted(engine::Settings::Current().GetInt(kMutedKey, 0) != 0);
  sounds = ReadSoundTable();
  // From here on the vector must not reallocate: music_ points into it and would be left dangling.
  for (Sound& sound : sounds) {
    if (!sound.clipPath.empty()) sound.clip = engine::AudioClip::Load(sound.clipPath);
    sound.source = &Object().AddComponent<engine::AudioSource>();
    sound.source->SetClip(sound.clip);
    sound.source->SetLoop(sound.loop);
    sound.source->SetPlayOnStart(false);
    sound.source->SetOutputGroup(mixerGroup);
  }
  if (!platform::adsdk::MediationSdk::HasCurrent()) return;
  // Keeps an undo for each handler. The event's lifetime is held weakly, so an undo that runs
  // after the event is gone does nothing.
  const auto listen = [this](auto& event, auto handler) {
    const auto token = event.Add(std::move(handler));
    adHandlers_.push_back([lifetime = event.Lifetime(), token] {
      if (auto alive = lifetime.lock()) (*alive)->Remove(token);
    });
  };
  auto& sdk = platform::adsdk::MediationSdk::Current();
  for (platform::adsdk::FullscreenAdEvents* ad :
       {static_cast<platform::adsdk::FullscreenAdEvents*>(&sdk.Rewarded), &sdk.Interstitial}) {
    listen(ad->Displayed, [this](const std::string&) { Duck(true); });
    listen(ad->DisplayFailed, [this](const std::string&, int) { Duck(false); });
    listen(ad->Hidden, [this](const std::string&) { Duck(false); });
  }
}

// The handlers capture this, so they must be gone before the manager is.
AudioManager::~AudioManager() {
  for (auto& remove : adHandlers_) remove();
}

Sound* AudioManager::Find(std::string_view name) {
  for (Sound& sound : sounds)
    if (sound.name == name) return &sound;
  engine::Log::Warning("Sound: " + std::string(name) + " not found!");
  return nullptr;
}

void AudioManager::Play(std::string_view name) {
  Sound* s = Find(name);
  if (!s) return;
  const float r = engine::Random::Range(-s->volumeVariance / 2.0f, s->volumeVariance / 2.0f);
  const float p = engine::Random::Range(-s->pitchVariance / 2.0f, s->pitchVariance / 2.0f);
  StartSound(*s, r, p);
}

void AudioManager::Cue(std::string_view name) {
  Sound* s = Find(name);
  if (!s) return;
  const float r = OwnSpread(s->volumeVariance);
  const float p = OwnSpread(s->pitchVariance);
  StartSound(*s, r, p);
}

// Zero variance returns before the draw, so such a sound does not advance the generator. A
// variance of 0.1 gives -0.05 to 0.05.
float AudioManager::OwnSpread(float variance) {
  if (variance == 0.0f) return 0.0f;
  return std::uniform_real_distribution<float>(-variance / 2.0f, variance / 2.0f)(spread_);
}

void AudioManager::StartSound(Sound& s, float volumeSpread, float pitchSpread) {
  // A locked output would play every effect started before the first tap at once; the
  // music waits for it instead, and so starts with the first tap.
  if (!s.loop && !engine::AudioDevice::Unlocked()) return;
  const double now = engine::Time::SinceStart();
  const double since = now - s.lastStart;
  // A play dropped here leaves lastStart and climbed alone, so the window runs from the last start
  // that was heard. With retrigger 0.1 and the source still playing, plays at 0, 0.06 and 0.12 s
  // start the sound at 0 and 0.12.
  if (s.retrigger > 0.0f && since < s.retrigger && s.source->IsPlaying()) return;
  // With pitchClimb 3, five starts 0.2 s apart climb 0, 1, 2, 3, 3. lastStart begins far in the
  // past, so the first start does not climb.
  s.climbed = since < kClimbGap ? std::min(s.climbed + 1, s.pitchClimb) : 0;
  s.lastStart = now;
  s.startVolume = s.volume * (1.0f + volumeSpread);
  s.source->SetVolume(s.startVolume * s.fade);
  // Twelve semitones double the pitch: climbed 12 gives a factor of 2, climbed 0 a factor of 1.
  s.source->SetPitch(s.pitch * (1.0f + pitchSpread) * std::exp2(static_cast<float>(s.climbed) / 12.0f));
  s.source->Play();
}

void AudioManager::Pause(std::string_view name) {
  if (Sound* s = Find(name)) s->source->Pause();
}

void AudioManager::Stop(std::string_view name) {
  if (Sound* s = Find(name)) s->source->Stop();
}

void AudioManager::SetSound(bool mute) {
  if (mute) return PlayMusic("BG");
  if (music_ && music_->name != "BG") music_->source->Pause();
  Pause("BG");
}

void AudioManager::PlayMusic(std::string_view loop) {
  Sound* next = Find(loop);
  if (!next) return;
  const bool crossing = music_ && music_ != next && music_->source->IsPlaying();
  if (music_ && music_ != next) music_->fadeTo = 0.0f;
  music_ = next;
  next->fadeTo = 1.0f;
  // A loop still fading out is caught here: with its target back at 1 it rises from its present
  // volume instead of starting again.
  if (next->source->IsPlaying()) return;
  // The first music of the game starts as it is; a change of loop fades the new one in.
  next->fade = crossing ? 0.0f : 1.0f;
  StartSound(*next, OwnSpread(next->volumeVariance), OwnSpread(next->pitchVariance));
}

void AudioManager::Update() {
  const float step = engine::Time::DeltaTime() / kMusicFade;
  for (Sound& s : sounds) {
    if (s.fade == s.fadeTo) continue;
    // The clamp lands exactly on fadeTo, which is what lets the equality test above end the fade.
    s.fade = s.fadeTo > s.fade ? std::min(s.fadeTo, s.fade + step) : std::max(s.fadeTo, s.fade - step);
    s.source->SetVolume(s.startVolume * s.fade);
    // Faded out, the loop holds its place for the next time it is wanted.
    if (s.fade == 0.0f) s.source->Pause();
  }
}

void AudioManager::SetMuted(bool muted) {
  // Before InitAudio there is no group, and the choice is neither applied nor stored.
  if (!mixerGroup) return;
  mixerGroup->SetMuted(muted);
  if (engine::Settings::HasCurrent()) engine::Settings::Current().SetInt(kMutedKey, muted ? 1 : 0);
}

void AudioManager::Duck(bool ducked) {
  // The gain is set, not multiplied, so a repeated Duck(true) goes no lower and one Duck(false)
  // restores it in full.
  if (mixerGroup) mixerGroup->SetVolume(ducked ? kDuckedGain : 1.0f);
}

bool AudioManager::Muted() const { return mixerGroup && mixerGroup->Muted(); }
