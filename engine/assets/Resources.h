#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/ImageData.h"
#include "engine/assets/Template.h"

namespace engine {

/// Assets by resource path ("Prefabs/Item/Item" → <root>/Prefabs/Item/Item.json),
/// loaded once and cached. A path that would leave the assets folder ("..",
/// absolute, a link pointing out) is refused with an error line. Main thread only.
class Resources {
 public:
  /// The assets folder; clears every cache.
  static void SetRoot(std::filesystem::path folder);
  static const std::filesystem::path& Root();
  /// The game's own assets folder, found from where the running program is:
  /// FindAssetsFrom its folder (a build folder links the source tree's
  /// `assets/`; an installed copy has its assets where the install put them,
  /// a path from its bin folder compiled in). "assets" in the working folder
  /// when there is none.
  static std::filesystem::path DefaultRoot();
  /// The installed assets beside `folder` (as `cmake --install` lays them out
  /// from a bin folder), else the first of `folder` and its parents that holds
  /// an `assets/` (each with kMarker in it); empty if none does.
  static std::filesystem::path FindAssetsFrom(const std::filesystem::path& folder);
  /// The file every assets folder of the game has.
  static constexpr const char* kMarker = "Fonts/DejaVuSans.ttf";

  /// The file for a resource path plus extension, or nullopt (error line logged)
  /// when refused. Does not check that the file exists.
  static std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string_view extension);
  /// True when the resolved file exists (no error line for a missing file).
  static bool Exists(std::string_view resourcePath, std::string_view extension);

  /// Null, with an error line naming the path and the problem, when missing or broken.
  static const Template* LoadTemplate(std::string_view path);
  /// Throws AssetError instead (used while loading other assets).
  static const Template& RequireTemplate(std::string_view path);
  /// A template from the text of a template file named `name`; the templates it includes come
  /// from the assets folder. Throws AssetError.
  static std::unique_ptr<Template> TemplateFromText(std::string_view text, const std::string& name);
  /// A data asset in JSON. Null with an error line when missing or malformed.
  static const nlohmann::json* LoadJson(std::string_view path);
  /// A text asset; tries `extensions` in order. nullopt with an error line when none exists.
  static std::optional<std::string> LoadText(std::string_view path,
                                             std::initializer_list<std::string_view> extensions = {".txt", ".tsv"});
  /// A PNG sprite, decoded to RGBA. Null with an error line when missing or undecodable.
  static const ImageData* LoadImage(std::string_view path);
  /// The most bytes one asset file may hold.
  static constexpr std::size_t kLargestFile = std::size_t{64} << 20;
  /// The bytes of a regular file of at most kLargestFile; nullopt with `why` ("not found", "not
  /// a regular file", …) otherwise. A FIFO or a device is refused without blocking.
  static std::optional<std::string> ReadFileBytes(const std::filesystem::path& file, std::string& why);
  /// Width and height of a PNG sprite, read from its header without decoding
  /// the pixels. nullopt with an error line when missing or not a PNG.
  static std::optional<std::pair<int, int>> ImageSize(std::string_view path);
  /// Raw bytes of <path><extension>; nullopt with an error line when unreadable.
  static std::optional<std::string> ReadBytes(std::string_view path, std::string_view extension);
  /// A scene file (a list of root objects). Null with an error line.
  static const SceneFile* LoadScene(std::string_view path);

  /// One error line for each broken asset file, the first time it is reported since the cache
  /// was cleared: "<tag>: <message>", where `message` starts with the file's name ("Sprite/Coin.png:
  /// …"). It names `use`, or the template whose load needed the file, when that is another file.
  static void ReportBroken(std::string_view tag, const std::string& message, std::string use = {});

  static void ClearCache();
};

}  // namespace engine
