#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

// FreeType reads the font: it checks the tables it uses against the file's length, so a
// damaged or hostile font is an error and not a crash, and it renders distance fields itself.
struct Font::Impl {
  std::string bytes;  // the face points into these
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs;
  // Glyphs placed in the atlas whose fields are not rendered yet.
  struct Placed {
    unsigned index;
    glm::ivec2 at;      // the field's top-left texel
    glm::ivec2 size;    // in texels
    glm::ivec2 offset;  // the field's left and top edges from the pen, as FreeType gives them
  };
  std::vector<Placed> placed;

  // The body runs before the members are destroyed, so the face is closed while its bytes still
  // exist. The null checks cover a constructor that threw before the library or the face was made.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  unsigned Index(char32_t codepoint) const { return FT_Get_Char_Index(face, static_cast<FT_ULong>(codepoint)); }
};

namespace {
std::map<std::string, std::unique_ptr<Font>, std::less<>>& Fonts() {
  static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
  return fonts;
}
}  // namespace

// If the constructor throws, nothing is stored under the key and the next request tries again.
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
  // Looking here first saves reading the file again for a font already loaded.
  if (auto it = Fonts().find(key); it != Fonts().end()) return *it->second;
  auto bytes = Resources::ReadBytes(path, ".ttf");
  if (!bytes) throw AssetError("font \"" + std::string(path) + ".ttf\" could not be read");
  return Cached(key, std::string(path) + ".ttf", std::move(*bytes));
}

Font& Font::Shipped(const std::string& file) {
  // The assets folder in use, else the game's own (a folder of templates given
  // for a test or a mod need not carry the fonts).
  for (const std::filesystem::path& root : {Resources::Root(), Resources::DefaultRoot()}) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(root / file, ec);
    // An error or a missing file only moves on to the next root, but a file that exists and cannot
    // be read throws below.
    if (ec || !std::filesystem::exists(path, ec)) continue;
    if (auto it = Fonts().find(path.string()); it != Fonts().end()) return *it->second;
    std::string why;
    auto bytes = Resources::ReadFileBytes(path, why);
    if (!bytes) throw AssetError("the font " + path.string() + " cannot be read: " + why);
    return Cached(path.string(), file, std::move(*bytes));
  }
  throw AssetError("the font " + file + " is missing from the assets folder (" + Resources::Root().string() + ")");
}

// Every label asks for these, so the answer is kept for the assets folder it
// was found in.
Font& Font::ShippedOnce(const char* file, Choice& choice) {
  // The pointer can be kept because fonts are never erased from the map. A change of assets folder
  // makes the roots differ and the file is looked up again; if that throws, the old choice is left
  // as it was.
  if (choice.font && choice.root == Resources::Root()) return *choice.font;
  choice.font = &Shipped(file);
  choice.root = Resources::Root();
  return *choice.font;
}

Font& Font::Default() {
  static Choice choice;
  return ShippedOnce(kDefaultFile, choice);
}

Font& Font::Fallback() {
  static Choice choice;
  return ShippedOnce(kFallbackFile, choice);
}

Font::Font(std::string name, std::string bytes) : impl_(std::make_unique<Impl>()), name_(std::move(name)) {
  impl_->bytes = std::move(bytes);
  const auto fail = [&](const char* why) { return AssetError(name_ + ": " + why); };
  if (FT_Init_FreeType(&impl_->library) != 0) throw fail("FreeType could not start");
  FT_Int spread = kFieldReach;
  // Set before any glyph is rendered, so that every field gets the same reach.
  FT_Property_Set(impl_->library, "sdf", "spread", &spread);
  if (FT_New_Memory_Face(impl_->library, reinterpret_cast<const FT_Byte*>(impl_->bytes.data()),
                         static_cast<FT_Long>(impl_->bytes.size()), 0, &impl_->face) != 0)
    throw fail("not a font FreeType can read");
  FT_Face face = impl_->face;
  // The descender is normally negative, so subtracting it adds its depth. With ascender 1900 and
  // descender -500 the height is 2400 units, scale_ is 48 / 2400 = 0.02, the ascent 38 pixels and
  // the descent -10.
  const int height = face->ascender - face->descender;
  if (!FT_IS_SCALABLE(face) || height <= 0) throw fail("not a scalable font with a line height");
  // Ascent to descent is kBakeSize pixels.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(kBakeSize * 64), 0, 0};
  // The request is in 64ths of a pixel, 48 * 64 = 3072, and fits the same ascent-to-descent span
  // as scale_, so rendered outlines and scaled metrics agree.
  if (FT_Request_Size(face, &request) != 0) throw fail("cannot be sized");
  scale_ = kBakeSize / static_cast<float>(height);
  ascent_ = static_cast<float>(face->ascender) * scale_;
  descent_ = static_cast<float>(face->descender) * scale_;
  lineGap_ = static_cast<float>(std::max(0, face->height - height)) * scale_;
  // Glyphs are baked the first time a text uses them, so start-up pays only
  // for the few the first screens show.
  atlas_.reset(static_cast<std::uint8_t*>(std::calloc(kAtlasTexels, 1)));
  if (!atlas_) throw std::bad_alloc();
}

Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(std::string name, std::string bytes) {
  return std::unique_ptr<Font>(new Font(std::move(name), std::move(bytes)));
}

const Glyph& Font::Get(char32_t codepoint) {
  auto& glyphs = impl_->glyphs;
  if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
  if (codepoint != U'?' && impl_->Index(codepoint) == 0) {
    const Glyph fallback = Get(U'?');
    return glyphs.emplace(codepoint, fallback).first->second;
  }
  return glyphs.emplace(codepoint, Place(codepoint)).first->second;
}

Glyph Font::Place(char32_t codepoint) {
  const int cp = static_cast<int>(codepoint);
  Glyph g;
  FT_Face face = impl_->face;
  const unsigned index = impl_->Index(codepoint);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0) g.advance = static_cast<float>(advance) * scale_;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
    return g;  // a space, or a glyph the font cannot draw
  // A glyph many times the bake size is a broken one; its field would not fit the atlas.
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  const FT_Pos largest = static_cast<FT_Pos>(kBakeSize * 8 * 64);
  if (box.xMax - box.xMin > largest || box.yMax - box.yMin > largest || std::abs(box.xMin) > largest ||
      std::abs(box.yMax) > largest) {
    Log::Error("render: " + name_ + ": U+" + std::to_string(static_cast<unsigned>(cp)) +
               " has an outline far larger than the font; it shows as a blank");
    return g;
  }
  // The field's size without rendering it: FreeType sizes a distance field as the
  // anti-aliased bitmap of the outline (its control box out to whole pixels) with
  // the field's reach added on every side. RenderPlaced checks the two agree.
  const auto down = [](FT_Pos p) { return static_cast<int>(p >> 6); };  // 26.6 to whole pixels
  const auto up = [](FT_Pos p) { return static_cast<int>((p + 63) >> 6); };
  const int left = down(box.xMin), right = up(box.xMax), bottom = down(box.yMin), top = up(box.yMax);
  if (right == left || top == bottom) return g;  // nothing to render
  const int w = right - left + 2 * kFieldReach, h = top - bottom + 2 * kFieldReach;
  const int xoff = left - kFieldReach, yoff = -(top + kFieldReach);
  if (shelfCursor_.x + w + 1 > kAtlasSize) {
    shelfCursor_ = {1, shelfCursor_.y + shelfHeight_ + 1};
    shelfHeight_ = 0;
  }
  if (shelfCursor_.y + h + 1 > kAtlasSize) {
    Log::Error("render: " + name_ + ": the glyph atlas is full; U+" + std::to_string(static_cast<unsigned>(cp)) +
               " shows as a blank");
    return g;
  }
  impl_->placed.push_back({index, shelfCursor_, {w, h}, {xoff, yoff}});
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

std::span<const std::uint8_t> Font::Atlas() {
  RenderPlaced();
  return {atlas_.get(), kAtlasTexels};
}

void Font::RenderPlaced() {
  FT_Face face = impl_->face;
  for (const Impl::Placed& p : impl_->placed) {
    // Loaded again: the slot holds one glyph at a time.
    if (FT_Load_Glyph(face, p.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) != 0)
      continue;  // its place stays blank
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (glm::ivec2(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)) != p.size ||
        glm::ivec2(face->glyph->bitmap_left, -face->glyph->bitmap_top) != p.offset ||
        bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < p.size.x) {
      Log::Error("render: " + name_ + ": glyph " + std::to_string(p.index) +
                 "'s distance field is not the size measured for it; it shows as a blank");
      continue;
    }
    for (int row = 0; row < p.size.y; ++row)
      std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, p.size.x,
                  atlas_.get() + static_cast<std::ptrdiff_t>((p.at.y + row) * kAtlasSize + p.at.x));
  }
  impl_->placed.clear();
}

bool Font::Has(char32_t codepoint) const { return impl_->Index(codepoint) != 0; }

// Kerning comes in font units, so it is scaled like the advance.
float Font::Kerning(char32_t left, char32_t right) const {
  FT_Vector delta{0, 0};
  if (!FT_HAS_KERNING(impl_->face) ||
      FT_Get_Kerning(impl_->face, impl_->Index(left), impl_->Index(right), FT_KERNING_UNSCALED, &delta) != 0)
    return 0.0f;
  return static_cast<float>(delta.x) * scale_;
}

}  // namespace engine
