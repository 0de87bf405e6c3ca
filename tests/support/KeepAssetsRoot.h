#pragma once

#include <filesystem>

#include "engine/assets/Resources.h"

namespace testing_support {

// Puts back the assets folder that was in force when it was made, so that a test that points
// Resources at a folder of its own leaves the next test (in the same process) the game's assets.
class KeepAssetsRoot {
 public:
  KeepAssetsRoot() : root_(engine::Resources::Root()) {}
  ~KeepAssetsRoot() { engine::Resources::SetRoot(root_); }
  KeepAssetsRoot(const KeepAssetsRoot&) = delete;
  KeepAssetsRoot& operator=(const KeepAssetsRoot&) = delete;

 private:
  std::filesystem::path root_;
};

}  // namespace testing_support
