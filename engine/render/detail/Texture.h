#pragma once

#include <string>
#include <string_view>

namespace engine {

/// PNG sprites used as mesh textures, known to the renderer by a small id so
/// that batching compares ints, not paths. Ids stay valid for the process;
/// the renderer uploads a sprite the first time it draws it. Main thread only.
class TextureLibrary {
 public:
  /// The id for the sprite at resource path `path` (without ".png"). Throws
  /// AssetError naming the path when the file is missing or not a PNG.
  static int Require(std::string_view path);
  /// The resource path an id stands for.
  static const std::string& Path(int id);
};

}  // namespace engine
