#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

/// One keyed value: position or scale in local units, rotation as Euler
/// degrees (applied z, x, y). Euler angles are interpolated as numbers, so a
/// key from 0 to 360 makes a full turn.
struct AnimationKey {
  float time;
  glm::vec3 value;
};

/// The keyed local pose of one object of the animated tree.
struct AnimationTrack {
  /// Child path from the player's object ("" for the object itself).
  std::string target;
  std::vector<AnimationKey> position;
  std::vector<AnimationKey> rotation;
  std::vector<AnimationKey> scale;
};

/// Keyframed local position, rotation and scale of a small tree, read once
/// from a JSON asset:
/// {"length": 1.5, "loop": false, "tracks": [{"target": "Model",
///   "position": [[0, 0, 0, 0], [0.75, 0, 4, 0]], "rotation": [[t, x, y, z], …], "scale": […]}]}
/// Each key is [seconds, x, y, z]; keys rise in time; values between keys are linear.
class AnimationClip {
 public:
  /// Throws AssetError naming `file` and the place inside it.
  static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& json, const std::string& file);
  /// The clip at resource path `path` (without ".json"); throws AssetError naming it.
  static std::shared_ptr<const AnimationClip> Load(std::string_view path);

  /// Seconds; defaults to the last key's time.
  float Length() const { return length_; }
  bool Loops() const { return loop_; }
  const std::vector<AnimationTrack>& Tracks() const { return tracks_; }

  /// A channel's value at `time` (clamped to its first and last key). Keys must not be empty.
  static glm::vec3 Sample(const std::vector<AnimationKey>& keys, float time);

 private:
  float length_ = 0.0f;
  bool loop_ = false;
  std::vector<AnimationTrack> tracks_;
};

}  // namespace engine
