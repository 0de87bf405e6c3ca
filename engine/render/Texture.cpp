/*
 * Hands out small integer ids for PNG textures, each id being the path's index in one shared list.
 */
#include "engine/render/detail/Texture.h"

#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {
// Only ever appended to, so an id stays valid once given.
std::vector<std::string>& Paths() {
  static std::vector<std::string> paths;
  return paths;
}
}  // namespace

int TextureLibrary::Require(std::string_view path) {
  if (!Resources::Exists(path, ".png"))
    throw AssetError("texture \"" + std::string(path) + "\" not found (looked for " + std::string(path) +
                     ".png in the assets folder)");
  if (!Resources::LoadImage(path)) throw AssetError("texture \"" + std::string(path) + ".png\" is not a readable PNG");
  // Reached only after the image loaded, so a failing path gets no id. Requiring "a", "b", "a" on
  // an empty list gives 0, 1, 0.
  auto& paths = Paths();
  for (size_t i = 0; i < paths.size(); ++i)
    if (paths[i] == path) return static_cast<int>(i);
  paths.emplace_back(path);
  return static_cast<int>(paths.size() - 1);
}

// An unknown id throws std::out_of_range.
const std::string& TextureLibrary::Path(int id) { return Paths().at(static_cast<size_t>(id)); }

}  // namespace engine
