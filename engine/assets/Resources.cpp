#include "engine/assets/Resources.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Caches {
  fs::path root = Resources::DefaultRoot();
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  std::map<std::string, std::unique_ptr<json>, std::less<>> jsons;
  std::map<std::string, std::unique_ptr<ImageData>, std::less<>> images;
  std::map<std::string, std::optional<std::pair<int, int>>, std::less<>> imageSizes;  // read from headers only
  std::map<std::string, std::unique_ptr<SceneFile>, std::less<>> scenes;
  // A failed load is kept as a null entry above (the error of a template here), so a broken file
  // is read and reported once however often it is asked for.
  std::map<std::string, std::string, std::less<>> brokenTemplates;
  std::set<std::string, std::less<>> reported;  // the broken files that had their line
  std::vector<std::string> loading;             // templates being parsed, to catch a template that includes itself
  // The root as weakly_canonical gives it, for the root it was made from: each resource path is
  // checked against it, and making it again costs a system call per folder of the path.
  fs::path canonicalRoot;
  fs::path canonicalFor;
};

// Built on first use, which is also when DefaultRoot looks for the folder.
Caches& State() {
  static Caches caches;
  return caches;
}

// The assets' own line for a broken file (see Resources::ReportBroken).
void Report(const std::string& message, std::string use = {}) {
  Resources::ReportBroken("assets", message, std::move(use));
}

// The largest sprite the game decodes: 4096 x 4096 RGBA is 64 MiB.
constexpr long long kMostPixels = 4096LL * 4096LL;
// Where `cmake --install` puts the assets, relative to the bin folder it puts the game in
// (GNUInstallDirs' DATADIR/slabway/assets from BINDIR), so that a moved install finds them too.
constexpr const char* kInstalledAssets = SLABWAY_INSTALLED_ASSETS;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Drops the reason for a failure: LoadText, its user, just goes on to the next extension.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::string why;
  return Resources::ReadFileBytes(file, why);
}

json ParseJson(const std::string& text, const std::string& name) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // parse_error derives from json::exception, so it has to be caught first; it carries the byte
    // offset that the general case lacks.
    throw AssetError(name + ": invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  } catch (const json::exception& e) {
    // A number too large for a double (1e400) and the like.
    throw AssetError(name + ": invalid JSON: " + e.what());
  }
}

}  // namespace

// The caches are keyed by resource path alone, so entries from the old folder would answer for the
// new one if they stayed.
void Resources::SetRoot(fs::path folder) {
  ClearCache();
  State().root = std::move(folder);
}

const fs::path& Resources::Root() { return State().root; }

fs::path Resources::FindAssetsFrom(const fs::path& folder) {
  std::error_code ec;
  if (const fs::path installed = folder / kInstalledAssets; fs::is_regular_file(installed / kMarker, ec))
    return installed;
  for (fs::path dir = folder; !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "assets" / kMarker, ec)) return dir / "assets";
    if (dir == dir.parent_path()) break;
  }
  return {};
}

fs::path Resources::DefaultRoot() {
#ifdef __EMSCRIPTEN__
  // The web page preloads the assets into its file system here.
  return "/assets";
#else
  // Searched once per run, upwards from the folder of the running program. Where the link cannot
  // be read or no marker is found, the result is "assets", relative to the working directory.
  static const fs::path root = [] {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    fs::path found = ec ? fs::path() : FindAssetsFrom(program.parent_path());
    return found.empty() ? fs::path("assets") : fs::weakly_canonical(found, ec);
  }();
  return root;
#endif
}

void Resources::ReportBroken(std::string_view tag, const std::string& message, std::string use) {
  Caches& s = State();
  if (use.empty() && !s.loading.empty()) use = s.loading.back() + ".json";
  const std::string file = message.substr(0, message.find(": "));
  if (!s.reported.insert(file).second) return;
  Log::Error(std::string(tag) + ": " + message + (use.empty() || use == file ? "" : " (first needed by " + use + ")"));
}

void Resources::ClearCache() {
  Caches& s = State();
  s.templates.clear();
  s.jsons.clear();
  s.images.clear();
  s.imageSizes.clear();
  s.scenes.clear();
  s.brokenTemplates.clear();
  s.reported.clear();
}

std::optional<fs::path> Resources::Resolve(std::string_view resourcePath, std::string_view extension) {
  auto refuse = [&](std::string_view why) -> std::optional<fs::path> {
    Log::Error("assets: \"" + std::string(resourcePath) + "\": refused: " + std::string(why));
    return std::nullopt;
  };
  if (resourcePath.empty()) return refuse("empty resource path");
  if (resourcePath.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
  if (resourcePath.find('\\') != std::string_view::npos) return refuse("use '/' between folders");
  fs::path relative{std::string(resourcePath) + std::string(extension)};
  if (relative.is_absolute() || relative.has_root_name() || resourcePath.front() == '/')
    return refuse("absolute paths are not resource paths");
  for (const auto& part : relative)
    if (part == "..") return refuse("'..' would leave the assets folder");

  Caches& s = State();
  std::error_code ec;
  if (s.canonicalFor.empty() || s.canonicalFor != s.root) {
    s.canonicalRoot = fs::weakly_canonical(s.root, ec);
    s.canonicalFor = s.root;
  }
  const fs::path& root = s.canonicalRoot;
  const fs::path full = fs::weakly_canonical(s.root / relative, ec);
  if (ec) return refuse("cannot be resolved: " + ec.message());
  // A link inside the folder may still point out of it.
  auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end()) return refuse("a link leads out of the assets folder");
  return full;
}

// A folder of that name does not count, and a refused path gives false but still logs its error
// line.
bool Resources::Exists(std::string_view resourcePath, std::string_view extension) {
  auto file = Resolve(resourcePath, extension);
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> Resources::ReadFileBytes(const fs::path& file, std::string& why) {
  return ReadRegularFile(file, kLargestFile, why);
}

std::optional<std::string> Resources::ReadBytes(std::string_view path, std::string_view extension) {
  auto file = Resolve(path, extension);
  if (!file) return std::nullopt;
  std::string why;
  auto bytes = ReadFileBytes(*file, why);
  if (!bytes)
    Report(std::string(path) + std::string(extension) + ": " +
           (why == "not found" ? "not found in " + State().root.string() : why));
  else
    Log::Debug("assets: read " + file->string() + " (" + std::to_string(bytes->size()) + " bytes)");
  return bytes;
}

const Template& Resources::RequireTemplate(std::string_view path) {
  Caches& s = State();
  if (auto it = s.templates.find(path); it != s.templates.end()) return *it->second;
  if (auto it = s.brokenTemplates.find(path); it != s.brokenTemplates.end()) throw AssetError(it->second);
  const std::string name = std::string(path) + ".json";
  auto file = Resolve(path, ".json");
  if (!file) throw AssetError(name + ": refused resource path");
  for (const auto& open : s.loading)
    if (open == path) throw AssetError(name + ": the template includes itself");
  std::string why;
  auto text = ReadFileBytes(*file, why);
  if (!text) throw AssetError(name + (why == "not found" ? ": template not found in " + s.root.string() : ": " + why));
  Log::Debug("assets: read " + file->string() + " (" + std::to_string(text->size()) + " bytes)");
  s.loading.emplace_back(path);
  try {
    auto t = TemplateFromText(*text, name);
    s.loading.pop_back();
    return *s.templates.emplace(std::string(path), std::move(t)).first->second;
  } catch (const AssetError& e) {
    s.loading.pop_back();
    s.brokenTemplates.emplace(std::string(path), e.what());
    throw;
  } catch (...) {
    s.loading.pop_back();
    throw;
  }
}

// The result belongs to the caller and does not enter the cache. `name` appears in messages and
// gives the root object its default name.
std::unique_ptr<Template> Resources::TemplateFromText(std::string_view text, const std::string& name) {
  return Template::FromJson(ParseJson(std::string(text), name), name);
}

const Template* Resources::LoadTemplate(std::string_view path) {
  try {
    return &RequireTemplate(path);
  } catch (const AssetError& e) {
    Report(e.what(), std::string(path) + ".json");
    return nullptr;
  }
}

const json* Resources::LoadJson(std::string_view path) {
  Caches& s = State();
  if (auto it = s.jsons.find(path); it != s.jsons.end()) return it->second.get();
  auto& cached = s.jsons[std::string(path)];
  auto text = ReadBytes(path, ".json");
  if (!text) return nullptr;
  try {
    cached = std::make_unique<json>(ParseJson(*text, std::string(path) + ".json"));
  } catch (const AssetError& e) {
    Report(e.what());
  }
  return cached.get();
}

// Not cached: each call reads the file again.
std::optional<std::string> Resources::LoadText(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) {
  for (auto ext : extensions) {
    auto file = Resolve(path, ext);
    // A refused path ends the search at once rather than logging a refusal for each extension.
    if (!file) return std::nullopt;
    if (auto text = ReadFile(*file)) return text;
  }
  Log::Error("assets: " + std::string(path) + ": text asset not found in " + State().root.string());
  return std::nullopt;
}

const ImageData* Resources::LoadImage(std::string_view path) {
  Caches& s = State();
  if (auto it = s.images.find(path); it != s.images.end()) return it->second.get();
  auto& cached = s.images[std::string(path)];
  auto bytes = ReadBytes(path, ".png");
  if (!bytes) return nullptr;
  try {
    cached = std::make_unique<ImageData>(DecodePng(*bytes));
  } catch (const AssetError& e) {
    Report(std::string(path) + ".png: " + e.what());
  }
  return cached.get();
}

namespace {

// The size a PNG's header gives, checked before anything decodes it: only what
// the name says (stb would read any of its formats, and a 32-byte TGA can claim
// a gigabyte of pixels), and no more pixels than a sprite may have.
std::pair<int, int> CheckedPngSize(std::string_view bytes) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb takes the length as an int, so it is capped rather than converted to a wrong or negative
  // value.
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
  // The length test comes first so that memcmp never reads past a short file.
  if (bytes.size() < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0)
    throw AssetError("not a decodable PNG (no PNG signature)");
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels))
    throw AssetError(std::string("not a decodable PNG (") + stbi_failure_reason() + ")");
  // Multiplied as long long because two int sides can overflow: 65536 x 65536 is 4294967296. The
  // limit is on the pixel count, not the sides, so 8192 x 2048 just passes.
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMostPixels)
    throw AssetError("not a decodable PNG (" + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
                     std::to_string(kMostPixels) + ")");
  return {w, h};
}

std::uint32_t BigEndian32(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The chunks of a PNG whose header has passed CheckedPngSize, walked before the decoder sees
// them: stb sizes its buffer for the compressed data by the chunk lengths the file claims (a
// 100-byte file can ask for 2 GiB), so every chunk has to lie inside the file, the file has to end
// with IEND, and the compressed data has to be long enough for the pixels the header promises
// (deflate makes at most 1032 bytes of one).
void CheckPngChunks(std::string_view bytes, int width, int height) {
  auto refuse = [](const std::string& why) { throw AssetError("not a decodable PNG (" + why + ")"); };
  constexpr size_t kChunkOverhead = 12;  // length, type, CRC
  unsigned long long compressed = 0;
  int bitDepth = 0, colourType = -1;
  bool ended = false;
  size_t header = sizeof kPngSignature;  // where IHDR must be: after Apple's CgBI chunk, when there is one
  for (size_t at = sizeof kPngSignature; !ended;) {
    if (bytes.size() - at < kChunkOverhead) refuse("no IEND chunk");
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string type(bytes.substr(at + 4, 4));
    if (length > bytes.size() - at - kChunkOverhead)
      refuse("chunk " + type + " of " + std::to_string(length) + " bytes runs past the end of the file");
    if (at == sizeof kPngSignature && type == "CgBI") header = at + kChunkOverhead + length;
    if (at == header) {
      if (type != "IHDR" || length != 13) refuse("the first chunk is not a header");
      bitDepth = static_cast<unsigned char>(bytes[at + 8 + 8]);
      colourType = static_cast<unsigned char>(bytes[at + 8 + 9]);
    }
    if (type == "IDAT") compressed += length;
    ended = type == "IEND";
    at += kChunkOverhead + length;
  }
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const unsigned long long pixelBytes =
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * channels * bitDepth / 8;
  constexpr unsigned long long kMostDeflateRatio = 1032;
  if (compressed * kMostDeflateRatio + 1024 < pixelBytes)
    refuse(std::to_string(compressed) + " bytes of image data cannot hold " + std::to_string(width) + "x" +
           std::to_string(height) + " pixels");
}

}  // namespace

ImageData DecodePng(std::string_view bytes) {
  const auto [width, height] = CheckedPngSize(bytes);
  CheckPngChunks(bytes, width, height);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) throw AssetError(std::string("not a decodable PNG (") + stbi_failure_reason() + ")");
  ImageData image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

std::optional<std::pair<int, int>> Resources::ImageSize(std::string_view path) {
  Caches& s = State();
  if (auto it = s.images.find(path); it != s.images.end() && it->second)
    return std::pair(it->second->width, it->second->height);
  if (auto it = s.imageSizes.find(path); it != s.imageSizes.end()) return it->second;
  auto& cached = s.imageSizes[std::string(path)];
  auto bytes = ReadBytes(path, ".png");
  if (!bytes) return std::nullopt;
  try {
    cached = CheckedPngSize(*bytes);
  } catch (const AssetError& e) {
    Report(std::string(path) + ".png: " + e.what());
  }
  return cached;
}

const SceneFile* Resources::LoadScene(std::string_view path) {
  Caches& s = State();
  if (auto it = s.scenes.find(path); it != s.scenes.end()) return it->second.get();
  auto text = ReadBytes(path, ".json");
  if (!text) return nullptr;
  try {
    const std::string name = std::string(path) + ".json";
    auto scene = SceneFile::FromJson(ParseJson(*text, name), name);
    return s.scenes.emplace(std::string(path), std::move(scene)).first->second.get();
  } catch (const AssetError& e) {
    Report(e.what(), std::string(path) + ".json");
    s.scenes.emplace(std::string(path), nullptr);
    return nullptr;
  }
}

}  // namespace engine
