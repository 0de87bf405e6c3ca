#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/SingleMono.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

/// One entry of the sound table "Data/AudioData".
struct Sound {
  std::string name;
  std::string clipPath;  // resource path of the clip, e.g. "Sounds/True"
  std::shared_ptr<const engine::AudioClip> clip;
  float volume = 0.75f;
  /// Width of the random spread, as a fraction of volume / pitch.
  float volumeVariance = 0.1f;
  float pitch = 1.0f;
  float pitchVariance = 0.1f;
  bool loop = false;
  std::string mixerGroup;  // carried in the table; every sound plays through the manager's group
  engine::AudioSource* source = nullptr;
};

/// Plays the game's sounds by name, each with a small random spread of volume
/// and pitch. Every entry has one source, so a sound replayed restarts.
class AudioManager : public SolvEngine::SingleMono<AudioManager> {
 public:
  /// The output group every sound plays through (mute, pause).
  std::shared_ptr<engine::AudioMixerGroup> mixerGroup;
  std::vector<Sound> sounds;

  /// Adds the listener, makes the output group (muted when the player left
  /// it so), loads the table and gives every entry its source.
  void InitAudio();
  void Play(std::string_view sound);
  void Pause(std::string_view sound);
  void Stop(std::string_view sound);
  /// True plays "BG", false pauses it.
  void SetSound(bool mute);
  /// Silences every sound or lets them be heard again, and remembers the
  /// choice in the stored settings for the next launch.
  void SetMuted(bool muted);
  bool Muted() const;

  static constexpr const char* kMutedKey = "Muted";

 private:
  Sound* Find(std::string_view name);
};
