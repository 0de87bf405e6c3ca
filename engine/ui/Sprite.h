#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

/// A picture for an Image: a PNG by resource path, known by a small id so an
/// Image holds no pointer into the asset caches. Three states: none (the image
/// is a plain rectangle of its colour), loaded, or missing (the file was absent
/// or undecodable; the image draws nothing). Cheap to copy. Main thread only.
class Sprite {
 public:
  Sprite() = default;

  /// The sprite at `path` (without ".png"). A missing or broken file logs an
  /// error line naming the path and gives a missing sprite; it is asked for
  /// again on the next Load.
  static Sprite Load(std::string_view path);

  bool IsNone() const { return id_ == kNone; }
  bool IsLoaded() const { return id_ >= 0; }
  bool IsMissing() const { return id_ == kMissing; }
  /// Loaded sprites only: the index the drawer keeps its texture under.
  int Id() const { return id_; }
  /// Empty for none; the asked-for path for a missing sprite.
  const std::string& Path() const;
  /// Pixels; zero unless loaded.
  glm::ivec2 Size() const;
  /// The path of a loaded sprite's id.
  static const std::string& PathOf(int id);

  bool operator==(const Sprite& other) const { return id_ == other.id_ && (id_ != kMissing || Path() == other.Path()); }

 private:
  static constexpr int kNone = -1;
  static constexpr int kMissing = -2;
  int id_ = kNone;
  std::string missingPath_;
};

}  // namespace engine
