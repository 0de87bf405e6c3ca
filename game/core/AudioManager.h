#pragma once

#include <functional>
#include <memory>
#include <random>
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
  /// Seconds of game time: a play sooner than this after the sound last started is not heard
  /// (it joins the one still ringing). 0: every play restarts the sound.
  float retrigger = 0.0f;
  /// Starts that follow each other quickly (a slab after a slab) rise one semitone each, up to
  /// this many, then hold; a pause lets the sound fall back to its pitch.
  int pitchClimb = 0;
  engine::AudioSource* source = nullptr;
  // When this sound was last heard starting (game time), and how far it has climbed since.
  double lastStart = -1.0e9;
  int climbed = 0;
  // The volume of the last start, spread included, and the music's cross-fade over it (0..1).
  float startVolume = 0.0f;
  float fade = 1.0f;
  float fadeTo = 1.0f;
};

/// Plays the game's sounds by name, each with a small random spread of volume
/// and pitch. Every entry has one source, so a sound replayed restarts.
class AudioManager : public SolvEngine::SingleMono<AudioManager> {
 public:
  /// The output group every sound plays through (mute, pause, the duck under an ad).
  std::shared_ptr<engine::AudioMixerGroup> mixerGroup;
  std::vector<Sound> sounds;

  /// Adds the listener, makes the output group (muted when the player left
  /// it so), loads the table, gives every entry its source and ducks the
  /// game under the ad SDK's full-screen ads.
  void InitAudio();
  ~AudioManager() override;
  /// The spread comes from the game's random numbers (two draws, volume
  /// first), also when the sound is not heard (`retrigger`).
  void Play(std::string_view sound);
  /// Plays like Play, its spread drawn from the sound's own generator: the
  /// game's random numbers stay as they were, so a seed plays the same game
  /// whatever the sound does.
  void Cue(std::string_view sound);
  void Pause(std::string_view sound);
  void Stop(std::string_view sound);
  /// True plays "BG" (and leaves it alone while it plays: the music runs on
  /// from screen to screen), false pauses the music.
  void SetSound(bool mute);
  /// The loop to hear now ("BG" between runs, "BGRun" in one): the one playing fades out over
  /// kMusicFade and holds its place, this one fades in, from where it was held or its start.
  void PlayMusic(std::string_view loop);
  /// Moves the cross-fades on by the frame's game time.
  void Update() override;
  /// Silences every sound or lets them be heard again, and remembers the
  /// choice in the stored settings for the next launch.
  void SetMuted(bool muted);
  bool Muted() const;
  /// While a full-screen ad is up the game's sound sits this far under (a gain).
  void Duck(bool ducked);

  static constexpr const char* kMutedKey = "Muted";
  static constexpr float kDuckedGain = 0.125f;  // -18 dB
  /// Starts further apart than this (seconds) are no longer one run of a climbing sound.
  static constexpr float kClimbGap = 0.5f;
  static constexpr float kMusicFade = 1.0f;

 private:
  Sound* Find(std::string_view name);
  void StartSound(Sound& sound, float volumeSpread, float pitchSpread);
  float OwnSpread(float variance);

  std::minstd_rand spread_{0x5EED};
  // Removes this manager's handlers from the ad SDK's events (the SDK outlives the scene).
  std::vector<std::function<void()>> adHandlers_;
  Sound* music_ = nullptr;  // the loop heard now
};
