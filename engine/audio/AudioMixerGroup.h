#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioSource;

/// An output group that sources play through (AudioSource::SetOutputGroup):
/// its volume, or silence while muted, scales every member's own volume, and
/// pausing it holds every member that was playing until it resumes. Share it
/// with std::shared_ptr: each member keeps its group alive. Main thread only.
class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& Name() const { return name_; }
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }
  /// 0..1; values outside are clamped to that range.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  /// What a member's volume is multiplied by: 0 while muted, else Volume().
  float Gain() const { return muted_ ? 0.0f : volume_; }

  /// Pauses the members that are playing now; Resume plays on exactly those,
  /// from where they were. A second Pause before Resume changes nothing.
  void Pause();
  void Resume();
  bool Paused() const { return paused_; }

 private:
  friend class AudioSource;
  void Join(AudioSource& source);
  void Leave(AudioSource& source);
  void ApplyGain();

  std::string name_;
  bool muted_ = false;
  float volume_ = 1.0f;
  bool paused_ = false;
  std::vector<AudioSource*> members_;
  std::vector<AudioSource*> held_;  // paused by the group, to resume
};

}  // namespace engine
