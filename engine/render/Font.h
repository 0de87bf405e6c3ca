#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Where one glyph sits, in pixels of the bake size, y up from the baseline,
/// and where its distance field lies in the atlas (0..1, v down the atlas rows).
struct Glyph {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uvMin{0.0f};  // at `min`'s corner
  glm::vec2 uvMax{0.0f};
  float advance = 0.0f;
  bool visible = false;  // false for spaces
};

/// A TrueType font rendered as signed distance fields into one atlas, so text
/// stays sharp at any size. Glyphs are placed in the atlas the first time a
/// text uses them; AtlasVersion() rises whenever that happens so a drawer
/// knows to upload it again. Their fields are rendered when the atlas is next
/// read, so a text that is laid out and never drawn (a headless run) costs
/// only its outlines' sizes. Fonts live for the whole process. Main thread only.
class Font {
 public:
  /// Pixel height (ascent to descent) glyphs are baked at.
  static constexpr float kBakeSize = 48.0f;
  /// Distance, in bake pixels, the field reaches outside a glyph's outline.
  static constexpr int kFieldReach = 6;
  static constexpr int kAtlasSize = 1024;

  /// The font at resource path `path` (without ".ttf"). Throws AssetError naming the path.
  static Font& Load(std::string_view path);
  /// DejaVu Sans, shipped in the assets folder. Throws AssetError naming the file when it is missing.
  static Font& Default();
  /// WenQuanYi Micro Hei, shipped in the assets folder, for text the default
  /// font cannot show (Chinese); it has Latin letters and digits too. Throws
  /// AssetError naming the file when it is missing.
  static Font& Fallback();
  static constexpr const char* kDefaultFile = "Fonts/DejaVuSans.ttf";
  static constexpr const char* kFallbackFile = "Fonts/WenQuanYiMicroHei.ttc";

  /// A font read from bytes in memory, not cached: for tests and fuzzing. Throws AssetError.
  static std::unique_ptr<Font> FromBytes(std::string name, std::string bytes);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// In bake pixels.
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }
  float LineAdvance() const { return ascent_ - descent_ + lineGap_; }

  /// The glyph for a code point; a code point the font lacks shows its "?".
  const Glyph& Get(char32_t codepoint);
  /// True when the font has a glyph of its own for the code point (Get shows "?" otherwise).
  bool Has(char32_t codepoint) const;
  /// Extra advance between two code points, in bake pixels.
  float Kerning(char32_t left, char32_t right) const;

  /// One byte per texel, kAtlasSize square, rows top to bottom: 128 on the outline.
  /// Renders the fields of the glyphs placed since the last call first.
  std::span<const std::uint8_t> Atlas();
  std::uint32_t AtlasVersion() const { return atlasVersion_; }
  const std::string& Name() const { return name_; }

 private:
  Font(std::string name, std::string bytes);
  static Font& Cached(const std::string& key, const std::string& name, std::string bytes);
  static Font& Shipped(const std::string& file);
  struct Choice {
    std::filesystem::path root;  // the assets folder it was chosen for
    Font* font = nullptr;
  };
  static Font& ShippedOnce(const char* file, Choice& choice);
  /// Measures the glyph's field and gives it its place in the atlas; RenderPlaced draws it there.
  Glyph Place(char32_t codepoint);
  void RenderPlaced();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  float scale_ = 1.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  static constexpr std::size_t kAtlasTexels = static_cast<std::size_t>(kAtlasSize) * kAtlasSize;
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  // From calloc: the system hands over zeroed pages untouched, so start-up
  // pays only for the pages glyphs are baked into.
  std::unique_ptr<std::uint8_t[], Free> atlas_;
  std::uint32_t atlasVersion_ = 0;
  glm::ivec2 shelfCursor_{1, 1};  // where the next glyph goes on the current shelf
  int shelfHeight_ = 0;
};

}  // namespace engine
