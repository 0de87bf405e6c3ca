#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace testing_support {

/// A copy of the game's assets at dir/assets with one piece taken out of `file`
/// ("Player/Player.json"): the component `component` of the object at `path`
/// ("Car/Model", "" for the root; a scene file's path starts at one of its
/// objects), or that object itself when `component` is empty. Throws when the
/// piece is not there to take.
std::filesystem::path CopyAssetsWithout(const TempDir& dir, const std::string& file, const std::string& path,
                                        const std::string& component);

}  // namespace testing_support
