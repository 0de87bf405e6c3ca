#include "game/core/AudioManager.h"

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/settings/Settings.h"

namespace {

// The table is rejected whole on a bad entry: half a sound table would make
// some names play and others warn, which is harder to notice than an error.
std::vector<Sound> ReadSoundTable() {
  const nlohmann::json* data = engine::Resources::LoadJson("Data/AudioData");
  if (!data) return {};
  try {
    if (!data->is_object() || !data->contains("sounds") || !(*data)["sounds"].is_array())
      throw engine::RecordError("expected {\"sounds\": [ … ]}");
    std::vector<Sound> table;
    for (const auto& entry : (*data)["sounds"]) {
      Sound sound;
      engine::ReadRecord(entry, sound, engine::Field("name", &Sound::name), engine::Field("clip", &Sound::clipPath),
                         engine::Field("volume", &Sound::volume),
                         engine::Field("volumeVariance", &Sound::volumeVariance), engine::Field("pitch", &Sound::pitch),
                         engine::Field("pitchVariance", &Sound::pitchVariance), engine::Field("loop", &Sound::loop),
                         engine::Field("mixerGroup", &Sound::mixerGroup));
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
  for (Sound& sound : sounds) {
    if (!sound.clipPath.empty()) sound.clip = engine::AudioClip::Load(sound.clipPath);
    sound.source = &Object().AddComponent<engine::AudioSource>();
    sound.source->SetClip(sound.clip);
    sound.source->SetLoop(sound.loop);
    sound.source->SetPlayOnStart(false);
    sound.source->SetOutputGroup(mixerGroup);
  }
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
  s->source->SetVolume(s->volume * (1.0f + r));
  const float p = engine::Random::Range(-s->pitchVariance / 2.0f, s->pitchVariance / 2.0f);
  s->source->SetPitch(s->pitch * (1.0f + p));
  s->source->Play();
}

void AudioManager::Pause(std::string_view name) {
  if (Sound* s = Find(name)) s->source->Pause();
}

void AudioManager::Stop(std::string_view name) {
  if (Sound* s = Find(name)) s->source->Stop();
}

void AudioManager::SetSound(bool mute) {
  if (mute)
    Play("BG");
  else
    Pause("BG");
}

void AudioManager::SetMuted(bool muted) {
  if (!mixerGroup) return;
  mixerGroup->SetMuted(muted);
  if (engine::Settings::HasCurrent()) engine::Settings::Current().SetInt(kMutedKey, muted ? 1 : 0);
}

bool AudioManager::Muted() const { return mixerGroup && mixerGroup->Muted(); }
