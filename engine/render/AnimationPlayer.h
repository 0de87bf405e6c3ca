#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class SceneObject;

/// Plays one clip on its object and the children the clip's tracks name,
/// writing their local position, rotation and scale. Advances in its Update.
class AnimationPlayer : public Component {
 public:
  /// Shares the clip; finds the tracks' objects now (a missing one logs an
  /// error line and its track is left out).
  void SetClip(std::shared_ptr<const AnimationClip> clip);
  const AnimationClip* Clip() const { return clip_.get(); }

  /// Plays from the start.
  void Play();
  /// Stops and rewinds to the start; the pose stays as it is until Sample().
  void Stop();
  /// Writes the pose at Time() to the animated objects.
  void Sample();
  bool IsPlaying() const { return playing_; }
  /// Seconds into the clip.
  float Time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }

  bool playOnStart = false;
  /// Playback rate; 1 is the clip's own speed.
  float speed = 1.0f;

  void Start() override;
  void Update() override;

 private:
  std::shared_ptr<const AnimationClip> clip_;
  std::vector<Handle<SceneObject>> targets_;  // one per track, null when missing
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine
