#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#ifndef SLABWAY_DEFAULT_FONT
#define SLABWAY_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef SLABWAY_FALLBACK_FONT
#define SLABWAY_FALLBACK_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace engine {

struct Font::Impl {
  std::string bytes;  // stbtt_fontinfo points into these
  stbtt_fontinfo info{};
  std::unordered_map<char32_t, Glyph> glyphs;
};

namespace {
std::map<std::string, std::unique_ptr<Font>, std::less<>>& Fonts() {
  static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
  return fonts;
}
}  // namespace

Font& Font::Cached(const std::string& key, const std::string& name, std::string bytes) {
  auto& fonts = Fonts();
  if (auto it = fonts.find(key); it != fonts.end()) return *it->second;
  return *fonts.emplace(key, std::unique_ptr<Font>(new Font(name, std::move(bytes)))).first->second;
}

Font& Font::Load(std::string_view path) {
  if (!Resources::Exists(path, ".ttf"))
    throw AssetError("font \"" + std::string(path) + "\" not found (looked for " + std::string(path) +
                     ".ttf in the assets folder)");
  const std::string key = Resources::Resolve(path, ".ttf")->string();
  if (auto it = Fonts().find(key); it != Fonts().end()) return *it->second;
  auto bytes = Resources::ReadBytes(path, ".ttf");
  if (!bytes) throw AssetError("font \"" + std::string(path) + ".ttf\" could not be read");
  return Cached(key, std::string(path) + ".ttf", std::move(*bytes));
}

Font& Font::System(const std::string& file, const char* package) {
  if (auto it = Fonts().find(file); it != Fonts().end()) return *it->second;
  auto bytes = Resources::ReadFile(file);
  if (!bytes) throw AssetError("the system font " + file + " is missing; install " + package + " (scripts/deps.sh)");
  return Cached(file, file, std::move(*bytes));
}

Font& Font::Default() { return System(SLABWAY_DEFAULT_FONT, "fonts-dejavu-core"); }

Font& Font::Fallback() { return System(SLABWAY_FALLBACK_FONT, "fonts-wqy-microhei"); }

Font::Font(std::string name, std::string bytes) : impl_(std::make_unique<Impl>()), name_(std::move(name)) {
  impl_->bytes = std::move(bytes);
  const auto* data = reinterpret_cast<const unsigned char*>(impl_->bytes.data());
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, data, offset))
    throw AssetError(name_ + ": not a TrueType font stb_truetype can read");
  scale_ = stbtt_ScaleForPixelHeight(&impl_->info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale_;
  descent_ = static_cast<float>(descent) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;
  atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  for (char32_t c = 32; c < 127; ++c) Get(c);
}

Font::~Font() = default;

const Glyph& Font::Get(char32_t codepoint) {
  auto& glyphs = impl_->glyphs;
  if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
  if (codepoint != U'?' && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) == 0) {
    const Glyph fallback = Get(U'?');
    return glyphs.emplace(codepoint, fallback).first->second;
  }
  return glyphs.emplace(codepoint, Bake(codepoint)).first->second;
}

Glyph Font::Bake(char32_t codepoint) {
  const int cp = static_cast<int>(codepoint);
  Glyph g;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, cp, &advance, &bearing);
  g.advance = static_cast<float>(advance) * scale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // 128 sits on the outline; one bake pixel of distance is 128 / reach steps.
  unsigned char* field =
      stbtt_GetCodepointSDF(&impl_->info, scale_, cp, kFieldReach, 128, 128.0f / kFieldReach, &w, &h, &xoff, &yoff);
  if (!field) return g;
  if (shelfCursor_.x + w + 1 > kAtlasSize) {
    shelfCursor_ = {1, shelfCursor_.y + shelfHeight_ + 1};
    shelfHeight_ = 0;
  }
  if (shelfCursor_.y + h + 1 > kAtlasSize) {
    stbtt_FreeSDF(field, nullptr);
    Log::Error("render: " + name_ + ": the glyph atlas is full; U+" + std::to_string(static_cast<unsigned>(cp)) +
               " shows as a blank");
    return g;
  }
  for (int row = 0; row < h; ++row)
    std::copy_n(field + row * w, w,
                atlas_.begin() + static_cast<std::ptrdiff_t>((shelfCursor_.y + row) * kAtlasSize + shelfCursor_.x));
  stbtt_FreeSDF(field, nullptr);
  const float inv = 1.0f / kAtlasSize;
  g.min = {static_cast<float>(xoff), static_cast<float>(-(yoff + h))};
  g.max = {static_cast<float>(xoff + w), static_cast<float>(-yoff)};
  g.uvMin = {static_cast<float>(shelfCursor_.x) * inv, static_cast<float>(shelfCursor_.y + h) * inv};
  g.uvMax = {static_cast<float>(shelfCursor_.x + w) * inv, static_cast<float>(shelfCursor_.y) * inv};
  g.visible = true;
  shelfCursor_.x += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  ++atlasVersion_;
  return g;
}

bool Font::Has(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float Font::Kerning(char32_t left, char32_t right) const {
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         scale_;
}

}  // namespace engine
