/*
 * Starts the real game as a separate process on damaged files or bad arguments, and judges it by
 * its exit code and by how often a text occurs in its output. Most tests walk a table: a row's
 * function does the damage in a fresh temporary folder, the game is then run on it, and the row's
 * expected text is counted. Damage to assets is done on a copy of the whole asset tree, while
 * damage to the data folder goes straight into the temporary folder. The damage has to be in place
 * before the launch, and rows share no files that they change.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunSlabway.h"
#include "engine/assets/Resources.h"
#include "engine/settings/DataFolderLock.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The game's assets, found from where this test program is (as the game finds its own).
fs::path Assets() { return engine::Resources::DefaultRoot(); }

// Lines of `output` that contain `fragment`.
int LinesWith(const std::string& output, const std::string& fragment) {
  // Counts occurrences, going on one character after each hit, so a line that holds the fragment
  // twice adds two. An expected count of 1 therefore also rules out a repeat within the line.
  int n = 0;
  for (size_t at = output.find(fragment); at != std::string::npos; at = output.find(fragment, at + 1)) ++n;
  return n;
}

// Wraps one empty object in `depth` others: Nested(2) is {"children": [{"children": [{}]}]}. It is
// built with loops, so a depth of 100,000 costs this program no stack.
std::string Nested(int depth) {
  std::string json;
  for (int i = 0; i < depth; ++i) json += "{\"children\": [";
  json += "{}";
  for (int i = 0; i < depth; ++i) json += "]}";
  return json;
}

// Gives at most `bytes` bytes from the start of the file. The string is sized first, filled in
// place and then cut to what was really read, so a shorter file comes back whole and one that
// cannot be opened comes back empty.
std::string Head(const fs::path& file, size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string text(bytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(bytes));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The first label of the main screen, drawn with the font at resource path Fonts/Broken.
std::string MainUIWithFont() {
  std::ifstream in(Assets() / "Prefabs/UI/MainUI.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The template is edited as text, so this must match the file's spacing exactly. The search
  // stops at the first hit, so one label gets the font and the others keep theirs.
  const std::string label = "\"type\": \"TextLabel\",";
  json.insert(json.find(label) + label.size(), " \"font\": \"Fonts/Broken\",");
  return json;
}

// As root a mode of 000 stops nothing, so those cases run the game as nobody, when nobody can
// reach the binary and the assets from where this clone is.
constexpr const char* kAsNobody = "HOME=/tmp setpriv --reuid=65534 --regid=65534 --clear-groups";
// Tries the binary and one asset file as the same user the game would run as. The quotes matter:
// they keep both tests inside the inner shell, since otherwise the part after && would run as
// root, whom file modes do not stop. If setpriv itself fails, the exit code is not 0 and the
// answer is no.
bool NobodyCanPlay() {
  const std::string check = "test -x " SLABWAY_BINARY " && test -r " + (Assets() / "Data/Strings.json").string();
  return Shell(std::string(kAsNobody) + " sh -c '" + check + "'").exitCode == 0;
}

}  // namespace

// Each damaged file or bad value is one error line naming it, then exit 2 or the feature off;
// never a crash, a hang or a gigabyte. The game runs on a copy of the assets with one change.
TEST(HostileFiles, EachIsOneErrorLineThenExitTwoOrTheFeatureOff) {
  struct Case {
    const char* name;
    // Called after the assets are copied; null in the rows where the arguments alone are at fault.
    std::function<void(const testing_support::TempDir&)> damage;  // on the copy under assets/
    std::string args;
    int exitCode;
    std::string line;  // the one error line, in part
  };
  const std::string run = "--headless --seconds 4 --mute";
  const std::vector<Case> cases = {
      {"a number too large for a double",
       [](const auto& dir) {
         // 1e400 is well-formed JSON, but a double ends near 1.8e308, so the parser itself fails
         // and the line says invalid JSON. The exit code stays 0, as the game plays on.
         dir.Write("assets/Data/AudioData.json", R"({"sounds": [{"name": "x", "volume": 1e400}]})");
       },
       run, 0, "Data/AudioData.json: invalid JSON"},
      {"a sound that would repeat before it started",
       [](const auto& dir) {
         // This file parses; it is the value that is refused, so the line names the sound and the
         // field.
         dir.Write("assets/Data/AudioData.json", R"({"sounds": [{"name": "x", "retrigger": -0.1}]})");
       },
       run, 0, "Data/AudioData.json: sound \"x\": retrigger must be 0 or more seconds"},
      {"a TGA named .png",
       [](const auto& dir) {
         // An 18-byte TGA header and 14 more bytes. TGA has no signature, so a decoder that
         // guesses the format could take the claimed size at its word: 65535 x 65535 pixels of 4
         // bytes are about 17 GB.
         std::string tga(18, '\0');
         tga[2] = 2;                                      // uncompressed true colour
         tga[12] = tga[13] = tga[14] = tga[15] = '\xff';  // 65535 x 65535
         tga[16] = 32;
         dir.Write("assets/Sprite/Coin.png", tga + std::string(14, '\0'));
       },
       run, 0, "Sprite/Coin.png: not a decodable PNG (no PNG signature)"},
      {"a PNG that claims 256 MB of pixels",
       [](const auto& dir) {
         // The first 33 bytes of a PNG are its 8-byte signature and the 25-byte IHDR chunk, so the
         // header is real and no pixel data follows.
         std::string png = Head(Assets() / "Sprite/Coin.png", 33);
         // Width and height are big-endian and start at byte 16: 0x2000 is 8192, and 8192 x 8192
         // pixels of 4 bytes make 256 MiB. The length 8 is spelled out because the text holds zero
         // bytes, which would otherwise end it at once. The chunk's checksum is left as it was,
         // yet the line expected is the one about the size.
         png.replace(16, 8, std::string("\x00\x00\x20\x00\x00\x00\x20\x00", 8));  // 8192 x 8192
         dir.Write("assets/Sprite/Coin.png", png);
       },
       run, 0, "Sprite/Coin.png: not a decodable PNG (8192x8192 pixels"},
      {"a 100-byte PNG whose IDAT claims a gigabyte",
       [](const auto& dir) {
         // A chunk begins with its big-endian length, here 0x40000000 or 1,073,741,824, then its
         // type. The file is 33 + 8 + 59 = 100 bytes long, so the claim runs far past its end.
         const std::string idat("\x40\x00\x00\x00IDAT", 8);
         const std::string header = Head(Assets() / "Sprite/SliderFill.png", 33);
         dir.Write("assets/Sprite/SliderFill.png", header + idat + std::string(59, '\0'));
       },
       // Headless reads only the sizes of sprites; a frame of the boot screen decodes this one.
       "--screenshot shot.png --at 0.2 --mute", 0,
       "Sprite/SliderFill.png: not a decodable PNG (chunk IDAT of 1073741824 bytes runs past the end"},
      {"a malformed OGG",
       [](const auto& dir) {
         // The WAV is taken away so that the OGG of the same name stands in its place. The new
         // file begins with the right four letters, "OggS", so a check of those alone would let it
         // through.
         fs::remove(dir.Path() / "assets/Sounds/True.wav");
         dir.Write("assets/Sounds/True.ogg", "OggS" + std::string(200, '\x7f'));
       },
       "--headless --seconds 4", 0, "Sounds/True.ogg: not an Ogg Vorbis file"},
      {"12,000 nested children",
       [](const auto& dir) { dir.Write("assets/Prefabs/UI/BootScreenUI.json", Nested(12000)); }, run, 2,
       "objects nested more than 64 deep"},
      {"a FIFO where a template should be",
       [](const auto& dir) {
         // mkfifo fails if the name is taken, so the template has to go first. Opening a FIFO that
         // has no writer blocks by default, so a game that simply opened it to read would hang
         // here.
         fs::remove(dir.Path() / "assets/Prefabs/UI/MainUI.json");
         mkfifo((dir.Path() / "assets/Prefabs/UI/MainUI.json").c_str(), 0644);
       },
       run, 2, "Prefabs/UI/MainUI.json: not a regular file"},
      {"a broken main screen", [](const auto& dir) { dir.Write("assets/Prefabs/UI/MainUI.json", "{\"name\": "); }, run,
       2, "Prefabs/UI/MainUI.json: invalid JSON"},
      {"a font cut to 2,000 bytes",
       [](const auto& dir) {
         // Fonts/Broken is a new resource that nothing refers to, so the main screen is rewritten
         // as well to name it.
         dir.Write("assets/Fonts/Broken.ttf", Head("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 2000));
         dir.Write("assets/Prefabs/UI/MainUI.json", MainUIWithFont());
       },
       run, 2, "Fonts/Broken.ttf: not a font FreeType can read"},
      {"the finish at 1e30 metres",
       [](const auto& dir) {
         nlohmann::json scene = nlohmann::json::parse(std::ifstream(Assets() / "Prefabs/Scene.json"));
         // The indices must agree with the path in the expected line: /children/1 is this object.
         // 1e30 fits in a float, so neither parsing nor conversion fails and it takes a check of
         // the range to refuse it.
         scene["children"][1]["transform"]["position"][2] = 1e30;  // CarEnd
         dir.Write("assets/Prefabs/Scene.json", scene.dump());
       },
       run, 2, "Prefabs/Scene.json: /children/1/transform/position: 1e+30 is out of range"},
      {"a road 2147483648 metres wide",
       [](const auto& dir) {
         nlohmann::json scene = nlohmann::json::parse(std::ifstream(Assets() / "Prefabs/Scene.json"));
         // 2147483648 is 2^31, one more than a 32-bit int can hold. The LL suffix makes it a
         // 64-bit integer, which is written to the file with all its digits.
         scene["children"][2]["transform"]["scale"][0] = 2147483648LL;  // Road
         dir.Write("assets/Prefabs/Scene.json", scene.dump());
       },
       run, 2, "Prefabs/Scene.json: /children/2/transform/scale: 2147483648 is out of range"},
      {"a colour channel of 2",
       [](const auto& dir) {
         nlohmann::json scene = nlohmann::json::parse(std::ifstream(Assets() / "Prefabs/Scene.json"));
         // Replaces the whole colour, with 2 in its first channel. The expected path ends at
         // "color" and does not name the channel.
         scene["children"][2]["components"][0]["color"] = {2, 0, 0};  // the road's mesh
         dir.Write("assets/Prefabs/Scene.json", scene.dump());
       },
       run, 2, "Prefabs/Scene.json: /children/2/components/0/color: 2 is out of range"},
      {"a broken string table", [](const auto& dir) { dir.Write("assets/Data/Strings.json", "{\"strings\": "); }, run,
       2, "Data/Strings.json: invalid JSON"},
      {"a string table without strings", [](const auto& dir) { dir.Write("assets/Data/Strings.json", "[]"); }, run, 2,
       "Data/Strings.json: expected {\"strings\""},
      {"a broken default font",
       [](const auto& dir) {
         // Overwrites a font that is already in the assets, so unlike the Fonts/Broken case no
         // template has to change.
         dir.Write("assets/Fonts/DejaVuSans.ttf", Head("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 2000));
       },
       run, 2, "Fonts/DejaVuSans.ttf: not a font FreeType can read"},
      {"a broken sprite used twice", [](const auto& dir) { dir.Write("assets/Sprite/Coin.png", "garbage"); }, run, 0,
       "Sprite/Coin.png: not a decodable PNG (no PNG signature)"},
      {"--seconds 1e12", nullptr, "--headless --seconds 1e12", 2, "bad value \"1e12\" for --seconds"},
      {"--at 1e12", nullptr, "--screenshot x.png --at 1e12", 2, "bad value \"1e12\" for --at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    // A new copy for each row, so that damage does not add up and the real assets stay as they
    // are.
    fs::copy(Assets(), dir.Path() / "assets", fs::copy_options::recursive);
    if (c.damage) c.damage(dir);
    const Outcome outcome = Slabway("", "--assets " + (dir.Path() / "assets").string() + " " + c.args, dir);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
    EXPECT_EQ(LinesWith(outcome.output, c.line), 1) << outcome.output;
    // Nothing else names the broken file: no repeat, and no line for each use of it.
    if (c.damage) {
      // Cuts the expected text at its first ": ", which leaves the file's path: "Sprite/Coin.png:
      // not a decodable PNG" becomes "Sprite/Coin.png". A text without ": ", as in the nesting
      // row, is kept whole, and the check above is then simply made again.
      EXPECT_EQ(LinesWith(outcome.output, c.line.substr(0, c.line.find(": "))), 1) << outcome.output;
    }
    // Checked for the runs that stop with exit 2 as well as for those that play on.
    EXPECT_EQ(LinesWith(outcome.output, "alc_cleanup"), 0) << outcome.output;
  }
}

// The files of the data folder that a player or a developer can put there or damage: each is one
// line naming it, and the game plays on with that feature at its defaults or off.
TEST(HostileFiles, DataFolderFilesAreOneLineEachAndTheGamePlaysOn) {
  // Makes a damage function for the file named. The temporary folder starts empty, so subfolders
  // such as remoteconfig have to be created before mkfifo. Keeping the bare pointer is fine
  // because the names passed in are string literals, which outlive the table.
  const auto fifo = [](const char* file) {
    return [file](const testing_support::TempDir& dir) {
      fs::create_directories((dir.Path() / file).parent_path());
      mkfifo((dir.Path() / file).c_str(), 0644);
    };
  };
  const auto huge = [](const char* file) {  // a sparse gigabyte: nothing may read it whole
    return [file](const testing_support::TempDir& dir) {
      // resize_file needs a file that exists, so an empty one is written first and then stretched
      // to 2^30 bytes.
      dir.Write(file, "");
      fs::resize_file(dir.Path() / file, 1LL << 30);
    };
  };
  const auto text = [](const char* file, std::string content) {
    // The content is captured by value, because the strings built for the table are gone by the
    // time the function runs.
    return [file, content](const testing_support::TempDir& dir) { dir.Write(file, content); };
  };
  const auto table = [](const std::string& rows) {  // the interstitial probabilities as kept remotely
    // The rows are stored as a text value inside the outer object, and dump escapes their quotes:
    // [{"Category": 5}] becomes {"advertisement":"[{\"Category\": 5}]"}. The file itself thus
    // stays valid JSON even when the rows inside are not, as with 1e400.
    return nlohmann::json({{"advertisement", rows}}).dump();
  };
  struct Case {
    const char* name;
    std::function<void(const testing_support::TempDir&)> damage;  // in the data folder
    std::string line;                                             // the one line, in part
  };
  // The queue row with three bad lines expects one line with a count, not three: the first line is
  // not JSON, the second has a number as its id, and the third is nested 100,000 deep.
  const std::vector<Case> cases = {
      {"ad network: malformed", text("ad_network.json", "{\"fill_rate\": "), "ad_network.json is not a JSON object"},
      {"ad network: a FIFO", fifo("ad_network.json"), "ad_network.json: not a regular file"},
      {"ad network: huge", huge("ad_network.json"), "ad_network.json: larger than 64 KiB"},
      {"ad network: a wrong type", text("ad_network.json", R"({"fill_rate": "all"})"),
       "\"fill_rate\" must be a number"},
      {"SDK key: not a key", text("ad_sdk_key", "hunter2\n"), "the SDK key must be 86 letters"},
      {"services: malformed", text("services.json", R"({"remote_config_url": 5)"),
       "services.json: not valid JSON (at byte 24)"},
      {"services: a FIFO", fifo("services.json"), "services.json: not a regular file"},
      {"services: huge", huge("services.json"), "services.json: larger than 64 KiB"},
      {"services: a wrong type", text("services.json", R"({"timeout_seconds": "5"})"),
       "services.json: \"timeout_seconds\" must be a number"},
      {"activated values: malformed", text("remoteconfig/activated.json", "{\"advertisement\": "),
       "activated.json: not a JSON object of text values"},
      {"activated values: a FIFO", fifo("remoteconfig/activated.json"), "activated.json: not a regular file"},
      {"activated values: huge", huge("remoteconfig/activated.json"), "activated.json: larger than"},
      {"activated values: a wrong type", text("remoteconfig/activated.json", R"({"advertisement": 5})"),
       "activated.json: not a JSON object of text values"},
      {"probabilities: a wrong type", text("remoteconfig/activated.json", table(R"([{"Category": 5}])")),
       "\"advertisement\" is not a table of rows"},
      {"probabilities: too large for a double",
       text("remoteconfig/activated.json", table(R"([{"Category": "interstitial", "gailv_android": 1e400}])")),
       "\"advertisement\" is not a table of rows (invalid JSON"},
      {"event queue: a FIFO", fifo("analytics/events.jsonl"), "events.jsonl: not a regular file"},
      {"event queue: huge", huge("analytics/events.jsonl"), "events.jsonl: larger than 32 MiB"},
      {"event queue: lines that are not events",
       text("analytics/events.jsonl", "garbage\n{\"id\": 5}\n{\"id\": \"x\", \"params\": " + Nested(100000) + "}\n"),
       "events.jsonl: skipped 3 lines that are not events"},
      {"dropped count: not a count", text("analytics/dropped.txt", "-5"), "dropped.txt does not hold a count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    // Called without a null check, so each row here needs a damage function. The assets are not
    // copied or changed in this test.
    c.damage(dir);
    const Outcome outcome = Slabway("", "--headless --seconds 4 --mute", dir);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(LinesWith(outcome.output, c.line), 1) << outcome.output;
  }
}

TEST(HostileFiles, ASecondGameOnTheSameDataFolderIsRefused) {
  testing_support::TempDir dir;
  std::string error;
  // This test program holds the lock itself, so the game meets one held by another process and has
  // to report this program's process id.
  auto first = engine::DataFolderLock::Acquire(dir.Path(), error);
  ASSERT_TRUE(first);
  const Outcome second = Slabway("", "--headless --seconds 1 --mute", dir);
  // Exit code 1 sets a refused data folder apart from the 2 expected for broken assets and bad
  // arguments.
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("slabway: another Slabway (process " + std::to_string(getpid()) +
                               ") is using the data folder " + dir.Path().string()),
            std::string::npos)
      << second.output;
  // Lets go of the lock. The same command must now succeed, which shows that the lock was the
  // reason for the refusal.
  first.reset();
  EXPECT_EQ(Slabway("", "--headless --seconds 1 --mute", dir).exitCode, 0);
}

// A lock file that is there but cannot be locked refuses the game as a held lock does: one
// line, exit 1, and the data folder untouched. Without a lock there is no telling whether
// another game is using the folder.
TEST(HostileFiles, ALockThatCannotBeTakenRefusesTheGame) {
  struct Case {
    const char* name;
    // Gets the path of the lock while nothing is there yet, and puts the obstacle in its place.
    std::function<void(const fs::path& lock)> make;
    const char* reason;
  };
  const bool root = geteuid() == 0;
  const std::vector<Case> cases = {
      {"a link to /dev/null", [](const fs::path& lock) { fs::create_symlink("/dev/null", lock); }, "a symbolic link"},
      {"a FIFO", [](const fs::path& lock) { mkfifo(lock.c_str(), 0644); }, "not a regular file"},
      {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }, "not a regular file"},
      {"mode 000",
       [](const fs::path& lock) {
         // The temporary stream closes at the end of this statement, so the file is written before
         // its mode is taken away.
         std::ofstream(lock).put('1');
         chmod(lock.c_str(), 0);
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path lock = dir.Path() / engine::DataFolderLock::kFileName;
    c.make(lock);
    // The row is found by its name, so this text and the one in the table must stay the same. Only
    // this row needs another user; the others fail for root too.
    const bool asNobody = root && std::string(c.name) == "mode 000";
    if (asNobody && !NobodyCanPlay()) {
      std::printf("skipped \"%s\": nobody cannot run the game from this clone\n", c.name);
      // Leaves out this one row with a note instead of failing, and goes on with the rest of the
      // table.
      continue;
    }
    // The folder belongs to root. Opening it to everyone leaves the mode of the lock file as the
    // one thing in nobody's way.
    if (asNobody) chmod(dir.Path().c_str(), 0777);
    const Outcome outcome = Slabway(asNobody ? kAsNobody : "", "--headless --seconds 1 --mute", dir);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_EQ(LinesWith(outcome.output, "slabway: cannot take the lock " + lock.string() + " (" + c.reason + ")"), 1)
        << outcome.output;
    // A game that plays creates settings.db, so its absence shows that the refusal came before the
    // settings were stored.
    EXPECT_FALSE(fs::exists(dir.Path() / "settings.db")) << outcome.output;
  }
}

// A key file that is there but cannot be read, or holds nothing, is one line naming it, and the
// SDK indeed gets no key and does not start (no development key in its place); a key of the
// wrong form is the SDK's own refusal.
TEST(HostileFiles, AnSdkKeyFileThatCannotBeReadStopsTheSdk) {
  // Hands its argument back unchanged; its parameter type is what turns each lambda into a
  // std::function.
  const auto make = [](std::function<void(const fs::path&)> how) { return how; };
  struct Case {
    const char* name;
    std::function<void(const fs::path& key)> make;
    std::string line;  // the line about the file, in part
  };
  const bool root = geteuid() == 0;
  // The kind of file has to be known before it is read: a FIFO without a writer blocks, and
  // /dev/zero has no end. In the empty row the braces of std::ofstream{key} are needed, because
  // with parentheses the statement would declare a variable called key.
  const std::vector<Case> cases = {
      {"a FIFO", make([](const fs::path& key) { mkfifo(key.c_str(), 0644); }), "ad_sdk_key: not a regular file"},
      {"a folder", make([](const fs::path& key) { fs::create_directory(key); }), "ad_sdk_key: not a regular file"},
      {"a link to /dev/zero", make([](const fs::path& key) { fs::create_symlink("/dev/zero", key); }),
       "ad_sdk_key: not a regular file"},
      {"huge", make([](const fs::path& key) {
         std::ofstream(key).put('k');
         // 1 << 20 bytes is 1 MiB, 256 times the 4 KiB limit named in the expected line.
         fs::resize_file(key, 1 << 20);
       }),
       "ad_sdk_key: larger than 4 KiB"},
      {"empty", make([](const fs::path& key) { std::ofstream{key}; }), "ad_sdk_key: empty"},
      {"white space only", make([](const fs::path& key) { std::ofstream(key) << " \n\t\n"; }), "ad_sdk_key: empty"},
      {"mode 000", make([](const fs::path& key) {
         // 86 letters is the length the SDK asks for, so what stops this key is the file's mode
         // and not its form.
         std::ofstream(key) << std::string(86, 'k');
         chmod(key.c_str(), 0);
       }),
       "ad_sdk_key: Permission denied"},
      {"not a key", make([](const fs::path& key) { std::ofstream(key) << "hunter2\n"; }),
       "the SDK key must be 86 letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    c.make(dir.Path() / "ad_sdk_key");
    const bool asNobody = root && std::string(c.name) == "mode 000";
    if (asNobody && !NobodyCanPlay()) {
      std::printf("skipped \"%s\": nobody cannot run the game from this clone\n", c.name);
      continue;
    }
    // As with the lock, nobody must be able to use the folder, so that the key file alone is out
    // of reach.
    if (asNobody) chmod(dir.Path().c_str(), 0777);
    const Outcome outcome = Slabway(asNobody ? kAsNobody : "", "--headless --seconds 4 --mute", dir);
    // A bad key costs the player the ads and not the game, so the run still ends with 0, unlike a
    // lock that cannot be taken.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(LinesWith(outcome.output, c.line), 1) << outcome.output;
    // Expected once in each row, whether the file could not be read or the SDK turned the key
    // down.
    EXPECT_EQ(LinesWith(outcome.output, "; the ad SDK does not start"), 1) << outcome.output;
  }
}
