#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RunSlabway.h"
#include "engine/settings/DataFolderLock.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The source tree's assets, which ctest names in the environment.
fs::path Assets() {
  // Without the variable the path is relative, so it then depends on the folder the test is
  // started from.
  const char* assets = std::getenv("SLABWAY_ASSETS");
  return assets ? assets : "assets";
}

// Lines of `output` that contain `fragment`.
int LinesWith(const std::string& output, const std::string& fragment) {
  // Counts occurrences, so a fragment that stands twice on one line gives 2. The callers expect
  // exactly 1 or 0, so a repeated message fails just as a missing one does.
  int n = 0;
  for (size_t at = output.find(fragment); at != std::string::npos; at = output.find(fragment, at + 1)) ++n;
  return n;
}

// Builds depth + 1 objects, each inside the "children" array of the one before: Nested(2) is
// {"children": [{"children": [{}]}]}. The text is valid JSON, so a refusal is about depth and not
// syntax.
std::string Nested(int depth) {
  std::string json;
  for (int i = 0; i < depth; ++i) json += "{\"children\": [";
  json += "{}";
  for (int i = 0; i < depth; ++i) json += "]}";
  return json;
}

std::string Head(const fs::path& file, size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string text(bytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(bytes));
  // Cuts the buffer to what was really read: a file shorter than `bytes` comes back whole, and one
  // that cannot be opened comes back empty.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The first label of the main screen, drawn with the font at resource path Fonts/Broken.
std::string MainUIWithFont() {
  std::ifstream in(Assets() / "Prefabs/UI/MainUI.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string label = "\"type\": \"TextLabel\",";
  // Inserted as text straight after the first label's type, so the rest of the screen stays
  // exactly as shipped and the font is the only thing that can fail.
  json.insert(json.find(label) + label.size(), " \"font\": \"Fonts/Broken\",");
  return json;
}

}  // namespace

// Each damaged file or bad value is one error line naming it, then exit 2 or the feature off;
// never a crash, a hang or a gigabyte. The game runs on a copy of the assets with one change.
TEST(HostileFiles, EachIsOneErrorLineThenExitTwoOrTheFeatureOff) {
  struct Case {
    const char* name;
    // May be null, for the cases where only the command line is bad.
    std::function<void(const testing_support::TempDir&)> damage;  // on the copy under assets/
    std::string args;
    int exitCode;
    std::string line;  // the one error line, in part
  };
  const std::string run = "--headless --seconds 4 --mute";
  const std::vector<Case> cases = {
      {"a number too large for a double",
       [](const auto& dir) {
         // 1e400 follows JSON's grammar but lies beyond a double's largest value, about 1.8e308,
         // so it is the number's conversion that has to fail.
         dir.Write("assets/Data/AudioData.json", R"({"sounds": [{"name": "x", "volume": 1e400}]})");
       },
       run, 0, "Data/AudioData.json: invalid JSON"},
      {"a TGA named .png",
       [](const auto& dir) {
         // A decoder that goes by content would accept this as a TGA and want 65535 x 65535 x 4
         // bytes, about 17 GB. The expected message shows that the PNG signature is checked
         // instead.
         std::string tga(18, '\0');
         tga[2] = 2;                                      // uncompressed true colour
         tga[12] = tga[13] = tga[14] = tga[15] = '\xff';  // 65535 x 65535
         tga[16] = 32;
         dir.Write("assets/Sprite/Coin.png", tga + std::string(14, '\0'));
       },
       run, 0, "Sprite/Coin.png: not a decodable PNG (no PNG signature)"},
      {"a PNG that claims 256 MB of pixels",
       [](const auto& dir) {
         // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk; width and
         // height are big-endian at offsets 16 and 20. 0x2000 is 8192, and 8192 x 8192 x 4 bytes
         // make 256 MB. The explicit length 8 is needed because the literal contains zero bytes.
         std::string png = Head(Assets() / "Sprite/Coin.png", 33);
         png.replace(16, 8, std::string("\x00\x00\x20\x00\x00\x00\x20\x00", 8));  // 8192 x 8192
         dir.Write("assets/Sprite/Coin.png", png);
       },
       run, 0, "Sprite/Coin.png: not a decodable PNG (8192x8192 pixels"},
      {"a malformed OGG",
       [](const auto& dir) {
         // The WAV goes so that the OGG is the only file for this sound. It opens with the "OggS"
         // mark of a real Ogg page and continues with junk, and its arguments leave out --mute,
         // unlike the other asset cases.
         fs::remove(dir.Path() / "assets/Sounds/True.wav");
         dir.Write("assets/Sounds/True.ogg", "OggS" + std::string(200, '\x7f'));
       },
       "--headless --seconds 4", 0, "Sounds/True.ogg: not an Ogg Vorbis file"},
      {"12,000 nested children",
       [](const auto& dir) { dir.Write("assets/Prefabs/UI/BootScreenUI.json", Nested(12000)); }, run, 2,
       "objects nested more than 64 deep"},
      {"a FIFO where a template should be",
       [](const auto& dir) {
         // mkfifo fails if the path exists, so the template is removed first. A plain open of a
         // FIFO for reading waits for a writer, and none ever comes, so the game has to look at
         // the file's type to avoid hanging.
         fs::remove(dir.Path() / "assets/Prefabs/UI/MainUI.json");
         mkfifo((dir.Path() / "assets/Prefabs/UI/MainUI.json").c_str(), 0644);
       },
       run, 2, "Prefabs/UI/MainUI.json: not a regular file"},
      {"a broken main screen", [](const auto& dir) { dir.Write("assets/Prefabs/UI/MainUI.json", "{\"name\": "); }, run,
       2, "Prefabs/UI/MainUI.json: invalid JSON"},
      {"a font cut to 2,000 bytes",
       [](const auto& dir) {
         // The start of a TrueType file lists its tables with their offsets, so after the cut the
         // list is still there while most of the data it points to is gone.
         dir.Write("assets/Fonts/Broken.ttf", Head("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 2000));
         dir.Write("assets/Prefabs/UI/MainUI.json", MainUIWithFont());
       },
       run, 2, "Fonts/Broken.ttf: not a font FreeType can read"},
      {"--seconds 1e12", nullptr, "--headless --seconds 1e12", 2, "bad value \"1e12\" for --seconds"},
      {"--at 1e12", nullptr, "--screenshot x.png --at 1e12", 2, "bad value \"1e12\" for --at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    // A new copy for every case, so damage never adds up and the source tree stays untouched.
    fs::copy(Assets(), dir.Path() / "assets", fs::copy_options::recursive);
    // Calling an empty std::function throws, hence the check.
    if (c.damage) c.damage(dir);
    const Outcome outcome = Slabway("", "--assets " + (dir.Path() / "assets").string() + " " + c.args, dir);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
    EXPECT_EQ(LinesWith(outcome.output, c.line), 1) << outcome.output;
    // OpenAL Soft prints a line with this name at exit when a device was left open, so this checks
    // that audio is shut down even when the launch ends in an error.
    EXPECT_EQ(LinesWith(outcome.output, "alc_cleanup"), 0) << outcome.output;
  }
}

TEST(HostileFiles, ASecondGameOnTheSameDataFolderIsRefused) {
  testing_support::TempDir dir;
  std::string error;
  auto first = engine::DataFolderLock::Acquire(dir.Path(), error);
  ASSERT_TRUE(first);
  const Outcome second = Slabway("", "--headless --seconds 1 --mute", dir);
  EXPECT_EQ(second.exitCode, 2) << second.output;
  EXPECT_NE(second.output.find("slabway: another Slabway (process " + std::to_string(getpid()) +
                               ") is using the data folder " + dir.Path().string()),
            std::string::npos)
      << second.output;
  first.reset();
  EXPECT_EQ(Slabway("", "--headless --seconds 1 --mute", dir).exitCode, 0);
}
