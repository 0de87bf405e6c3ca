#include "engine/assets/Resources.h"

#include <stb_image.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

#ifndef SLABWAY_DEFAULT_ASSETS
#define SLABWAY_DEFAULT_ASSETS "assets"
#endif

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Caches {
  fs::path root = SLABWAY_DEFAULT_ASSETS;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  std::map<std::string, std::unique_ptr<json>, std::less<>> jsons;
  std::map<std::string, std::unique_ptr<ImageData>, std::less<>> images;
  std::map<std::string, std::unique_ptr<SceneFile>, std::less<>> scenes;
  std::vector<std::string> loading;  // templates being parsed, to catch a template that includes itself
};

Caches& State() {
  static Caches caches;
  return caches;
}

std::string Tag(std::string_view path, std::string_view ext) {
  return "assets: " + std::string(path) + std::string(ext) + ": ";
}


json ParseJson(const std::string& text, const std::string& name) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw AssetError(name + ": invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  }
}

}  // namespace

void Resources::SetRoot(fs::path folder) {
  ClearCache();
  State().root = std::move(folder);
}

const fs::path& Resources::Root() { return State().root; }

fs::path Resources::DefaultRoot() { return SLABWAY_DEFAULT_ASSETS; }

void Resources::ClearCache() {
  Caches& s = State();
  s.templates.clear();
  s.jsons.clear();
  s.images.clear();
  s.scenes.clear();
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

  std::error_code ec;
  const fs::path root = fs::weakly_canonical(State().root, ec);
  const fs::path full = fs::weakly_canonical(State().root / relative, ec);
  if (ec) return refuse("cannot be resolved: " + ec.message());
  // A link inside the folder may still point out of it.
  auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end()) return refuse("a link leads out of the assets folder");
  return full;
}

bool Resources::Exists(std::string_view resourcePath, std::string_view extension) {
  auto file = Resolve(resourcePath, extension);
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> Resources::ReadBytes(std::string_view path, std::string_view extension) {
  auto file = Resolve(path, extension);
  if (!file) return std::nullopt;
  auto bytes = Resources::ReadFile(*file);
  if (!bytes) Log::Error(Tag(path, extension) + "not found in " + State().root.string());
  return bytes;
}

std::optional<std::string> Resources::ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

const Template& Resources::RequireTemplate(std::string_view path) {
  Caches& s = State();
  if (auto it = s.templates.find(path); it != s.templates.end()) return *it->second;
  const std::string name = std::string(path) + ".json";
  auto file = Resolve(path, ".json");
  if (!file) throw AssetError(name + ": refused resource path");
  for (const auto& open : s.loading)
    if (open == path) throw AssetError(name + ": the template includes itself");
  auto text = Resources::ReadFile(*file);
  if (!text) throw AssetError(name + ": template not found in " + s.root.string());
  s.loading.emplace_back(path);
  try {
    auto t = Template::FromJson(ParseJson(*text, name), name);
    s.loading.pop_back();
    return *s.templates.emplace(std::string(path), std::move(t)).first->second;
  } catch (...) {
    s.loading.pop_back();
    throw;
  }
}

const Template* Resources::LoadTemplate(std::string_view path) {
  try {
    return &RequireTemplate(path);
  } catch (const AssetError& e) {
    Log::Error(std::string("assets: ") + e.what());
    return nullptr;
  }
}

const json* Resources::LoadJson(std::string_view path) {
  Caches& s = State();
  if (auto it = s.jsons.find(path); it != s.jsons.end()) return it->second.get();
  auto text = ReadBytes(path, ".json");
  if (!text) return nullptr;
  try {
    auto value = std::make_unique<json>(ParseJson(*text, std::string(path) + ".json"));
    return s.jsons.emplace(std::string(path), std::move(value)).first->second.get();
  } catch (const AssetError& e) {
    Log::Error(std::string("assets: ") + e.what());
    return nullptr;
  }
}

std::optional<std::string> Resources::LoadText(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) {
  for (auto ext : extensions) {
    auto file = Resolve(path, ext);
    if (!file) return std::nullopt;
    if (auto text = Resources::ReadFile(*file)) return text;
  }
  Log::Error("assets: " + std::string(path) + ": text asset not found in " + State().root.string());
  return std::nullopt;
}

const ImageData* Resources::LoadImage(std::string_view path) {
  Caches& s = State();
  if (auto it = s.images.find(path); it != s.images.end()) return it->second.get();
  auto bytes = ReadBytes(path, ".png");
  if (!bytes) return nullptr;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          static_cast<int>(bytes->size()), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Error(Tag(path, ".png") + "not a decodable PNG (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  auto image = std::make_unique<ImageData>();
  image->width = w;
  image->height = h;
  image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return s.images.emplace(std::string(path), std::move(image)).first->second.get();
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
    Log::Error(std::string("assets: ") + e.what());
    return nullptr;
  }
}

}  // namespace engine
