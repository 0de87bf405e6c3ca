#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunSlabway.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

// What a player gets from `cmake --install`: a game that plays from any folder on the assets
// installed beside it, never on the source tree's.
TEST(Install, AnInstalledCopyPlaysFromAnotherFolderOnItsOwnAssets) {
  testing_support::TempDir dir;
  const fs::path prefix = dir.Path() / "prefix", elsewhere = dir.Path() / "elsewhere";
  fs::create_directories(elsewhere);
  const Outcome install =
      Shell("\"" SLABWAY_CMAKE "\" --install \"" SLABWAY_BUILD_DIR "\" --prefix \"" + prefix.string() + "\"");
  ASSERT_EQ(install.exitCode, 0) << install.output;
  for (const char* file :
       {"bin/slabway", "share/slabway/assets/Scenes/Main.json", "share/slabway/assets/Fonts/DejaVuSans.ttf",
        "share/applications/org.slabway.Slabway.desktop", "share/icons/hicolor/256x256/apps/slabway.png"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;

  const std::string game = "cd \"" + elsewhere.string() + "\" && timeout 120 env -u DISPLAY \"" +
                           (prefix / "bin/slabway").string() + "\" --data-dir data --mute --seed 3 ";
  const Outcome played = Shell(game + "--headless --autoplay --runs 1");
  EXPECT_EQ(played.exitCode, 0) << played.output;
  EXPECT_NE(played.output.find("run 1: "), std::string::npos) << played.output;
  EXPECT_TRUE(fs::exists(elsewhere / "data/settings.db"));

  // Its assets are the installed ones: without its main scene it stops, naming the installed file.
  fs::remove(prefix / "share/slabway/assets/Scenes/Main.json");
  const Outcome broken = Shell(game + "--headless --seconds 1");
  EXPECT_EQ(broken.exitCode, 2) << broken.output;
  EXPECT_NE(broken.output.find("Scenes/Main.json: not found in " + (prefix / "share/slabway/assets").string()),
            std::string::npos)
      << broken.output;
}
