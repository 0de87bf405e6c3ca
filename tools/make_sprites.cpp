// Draws the game's 2D art: screen sprites, the gate board and its divide sign, the banner placeholder.
//
//   make_sprites <assets dir> [--preview FILE]
//
// Writes <assets>/Sprite/<name>.png (RGBA). Sizes are for the 720x1280 portrait reference canvas. With --preview
// it also composes a mock main screen from the sprites, for judging them together (not an asset).
//
// Every shape is a signed distance field (pixels, negative inside): edges are anti-aliased from the distance,
// outlines are the same shape grown, soft shadows are the same shape with a wide edge.

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// For the words baked into the Chinese sprites.
constexpr const char* kChineseFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1
};

Color Hex(unsigned rgb, float a = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

Color Mix(Color x, Color y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Tint(Color c, float towardsWhite) { return Mix(c, {1, 1, 1, c.a}, towardsWhite); }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Color(float x, float y)>;

// Pixels are stored premultiplied, so blending is the same sum for colour and alpha.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Blend(int x, int y, Color c, float coverage) {
    const float a = Clamp01(c.a * coverage);
    if (a <= 0.0f) return;
    float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }

  // Premultiplied colour at a pixel, transparent outside.
  Color At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // Draws `src` scaled to the rectangle at (x, y) of size w x h, sampled bilinearly.
  void Draw(const Canvas& src, float x, float y, float w, float h) {
    for (int py = std::max(0, static_cast<int>(y)); py < std::min(height_, static_cast<int>(y + h) + 1); ++py) {
      for (int px = std::max(0, static_cast<int>(x)); px < std::min(width_, static_cast<int>(x + w) + 1); ++px) {
        const float u = (px + 0.5f - x) / w * src.width_ - 0.5f;
        const float v = (py + 0.5f - y) / h * src.height_ - 0.5f;
        if (u < -0.5f || v < -0.5f || u > src.width_ - 0.5f || v > src.height_ - 0.5f) continue;
        const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
        const float fu = u - u0, fv = v - v0;
        Color s{0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
          const Color c = src.At(u0 + (k & 1), v0 + (k >> 1));
          const float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
          s = {s.r + c.r * wgt, s.g + c.g * wgt, s.b + c.b * wgt, s.a + c.a * wgt};
        }
        float* p = &px_[(static_cast<size_t>(py) * width_ + px) * 4];
        p[0] = s.r + p[0] * (1 - s.a);
        p[1] = s.g + p[1] * (1 - s.a);
        p[2] = s.b + p[2] * (1 - s.a);
        p[3] = s.a + p[3] * (1 - s.a);
      }
    }
  }

  bool SavePng(const std::filesystem::path& path) const {
    std::vector<unsigned char> bytes(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
      const float a = px_[i + 3];
      for (int c = 0; c < 3; ++c) {
        const float straight = a > 0.0f ? px_[i + c] / a : 0.0f;
        bytes[i + c] = static_cast<unsigned char>(std::lround(Clamp01(straight) * 255.0f));
      }
      bytes[i + 3] = static_cast<unsigned char>(std::lround(Clamp01(a) * 255.0f));
    }
    return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
  }

 private:
  int width_, height_;
  std::vector<float> px_;
};

Sdf RoundRect(float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Sdf Pill(float x0, float y0, float x1, float y1) { return RoundRect(x0, y0, x1, y1, std::min(x1 - x0, y1 - y0) / 2); }

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// Not an exact distance, but close enough for the gentle ellipses of coin rims.
Sdf Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry); };
}

Sdf Capsule(float ax, float ay, float bx, float by, float radius) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    const float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(px - ex * t, py - ey * t) - radius;
  };
}

struct Point {
  float x, y;
};

Sdf Polygon(std::vector<Point> v) {
  return [v = std::move(v)](float x, float y) {
    float d2 = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    float sign = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
      const float wx = x - v[i].x, wy = y - v[i].y;
      const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      const float bx = wx - ex * t, by = wy - ey * t;
      d2 = std::min(d2, bx * bx + by * by);
      const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d2);
  };
}

Sdf Star(float cx, float cy, float outer, float inner, float rotation = 0.0f) {
  std::vector<Point> v;
  for (int i = 0; i < 10; ++i) {
    const float a = rotation - std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Polygon(std::move(v));
}

// Play triangle pointing right, centred on its area's centre of mass, with rounded corners.
Sdf PlayTriangle(float cx, float cy, float size, float rounding) {
  const float h = size * 0.5f, w = size * 0.866f;
  const float x0 = cx - w / 3;
  const Sdf tri = Polygon({{x0, cy - h}, {x0 + w, cy}, {x0, cy + h}});
  return [=](float x, float y) { return tri(x, y) - rounding; };
}

Sdf Grow(Sdf s, float by) {
  return [s = std::move(s), by](float x, float y) { return s(x, y) - by; };
}
Sdf Move(Sdf s, float dx, float dy) {
  return [s = std::move(s), dx, dy](float x, float y) { return s(x - dx, y - dy); };
}
Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Paint Solid(Color c) {
  return [c](float, float) { return c; };
}

Paint Vertical(float y0, Color top, float y1, Color bottom) {
  return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint Radial(float cx, float cy, float r, Color centre, Color edge) {
  return [=](float x, float y) { return Mix(centre, edge, Clamp01(std::hypot(x - cx, y - cy) / r)); };
}

void Fill(Canvas& c, const Sdf& shape, const Paint& paint) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float coverage = Clamp01(0.5f - shape(fx, fy));
      if (coverage > 0.0f) c.Blend(x, y, paint(fx, fy), coverage);
    }
  }
}

void Fill(Canvas& c, const Sdf& shape, Color color) { Fill(c, shape, Solid(color)); }

// A soft shadow: the shape's edge widened to `blur` pixels on either side.
void Shadow(Canvas& c, const Sdf& shape, float dx, float dy, float blur, Color color) {
  const Sdf moved = Move(shape, dx, dy);
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const float coverage = 1.0f - SmoothStep(-blur, blur, moved(x + 0.5f, y + 0.5f));
      if (coverage > 0.0f) c.Blend(x, y, color, coverage);
    }
  }
}

// The gloss on the upper part of a shape: a lighter band that fades out towards the middle.
void Gloss(Canvas& c, const Sdf& shape, float inset, float y0, float y1, float strength) {
  Fill(c, Intersect(Grow(shape, -inset), [=](float, float y) { return y - y1; }),
       Vertical(y0, {1, 1, 1, strength}, y1, {1, 1, 1, strength * 0.15f}));
}

// A raised button: drop shadow, a darker lip below the face, outline, gradient face, gloss.
void RaisedButton(Canvas& c, float x0, float y0, float x1, float y1, float radius, Color base, float depth) {
  const Sdf face = RoundRect(x0, y0, x1, y1, radius);
  const Sdf lip = Move(face, 0, depth);
  const float outline = 5.0f;
  Shadow(c, Union(face, lip), 0, 6, 9, {0, 0, 0, 0.28f});
  Fill(c, Grow(Union(face, lip), outline), Shade(base, 0.42f));
  Fill(c, lip, Shade(base, 0.68f));
  Fill(c, face, Vertical(y0, Tint(base, 0.28f), y1, base));
  Gloss(c, face, 6, y0 + 4, y0 + (y1 - y0) * 0.5f, 0.45f);
}

class Font {
 public:
  explicit Font(const char* path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    // The first face of a collection (.ttc) or the only one of a .ttf.
    const int offset = bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    ok_ = offset >= 0 && stbtt_InitFont(&info_, data, offset) != 0;
  }
  bool Ok() const { return ok_; }
  const stbtt_fontinfo& Info() const { return info_; }

 private:
  std::vector<char> bytes_;
  stbtt_fontinfo info_{};
  bool ok_ = false;
};

// The distance field of a line of text, sampled from per-glyph fields on a grid the size of the canvas. `arch`
// lifts each column by that many pixels, for logo lettering on a curve.
class TextField {
 public:
  static constexpr float kReach = 32.0f;  // distances beyond this saturate

  TextField(const Font& font, const std::string& utf8, float pixelHeight, float centreX, float baselineY, int width,
            int height)
      : width_(width), height_(height), d_(static_cast<size_t>(width) * height, kReach) {
    const std::u32string text = Decode(utf8);
    const stbtt_fontinfo& info = font.Info();
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    float advance = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
      advance += adv * scale;
      if (i + 1 < text.size()) advance += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
    }
    width_in_pixels_ = advance;
    float penX = centreX - advance / 2;
    constexpr int kPadding = 34;
    constexpr float kStep = 4.0f;  // field units per pixel
    for (size_t i = 0; i < text.size(); ++i) {
      int w, h, xoff, yoff;
      unsigned char* field = stbtt_GetCodepointSDF(&info, scale, text[i], kPadding, 128, kStep, &w, &h, &xoff, &yoff);
      // The glyph's field is laid at a whole pixel; the pen's fraction is kept for the next glyph.
      const int ox = static_cast<int>(std::lround(penX)) + xoff, oy = static_cast<int>(std::lround(baselineY)) + yoff;
      for (int gy = 0; field && gy < h; ++gy) {
        for (int gx = 0; gx < w; ++gx) {
          const int x = ox + gx, y = oy + gy;
          if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
          float& d = d_[static_cast<size_t>(y) * width_ + x];
          d = std::min(d, (128.0f - field[gy * w + gx]) / kStep);
        }
      }
      if (field) stbtt_FreeSDF(field, nullptr);
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
      penX += adv * scale;
      if (i + 1 < text.size()) penX += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
    }
  }

  float WidthInPixels() const { return width_in_pixels_; }

  // UTF-8 to code points (the texts are our own, so well formed).
  static std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = length == 1 ? b : b & (0x7F >> length);
      for (int k = 1; k < length && i + k < utf8.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      out.push_back(c);
      i += static_cast<size_t>(length);
    }
    return out;
  }

  // Pixel centres hold the samples, so the field at (x, y) interpolates around (x - 0.5, y - 0.5).
  float operator()(float x, float y) const {
    const float u = x - 0.5f, v = y - 0.5f;
    const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
    const float fu = u - u0, fv = v - v0;
    auto at = [&](int i, int j) {
      if (i < 0 || j < 0 || i >= width_ || j >= height_) return kReach;
      return d_[static_cast<size_t>(j) * width_ + i];
    };
    return (at(u0, v0) * (1 - fu) + at(u0 + 1, v0) * fu) * (1 - fv) +
           (at(u0, v0 + 1) * (1 - fu) + at(u0 + 1, v0 + 1) * fu) * fv;
  }

 private:
  int width_, height_;
  std::vector<float> d_;
  float width_in_pixels_ = 0;
};

Sdf Text(const Font& font, const std::string& text, float pixelHeight, float centreX, float baselineY,
         const Canvas& canvas) {
  auto field =
      std::make_shared<TextField>(font, text, pixelHeight, centreX, baselineY, canvas.Width(), canvas.Height());
  return [field](float x, float y) { return (*field)(x, y); };
}

const Color kGoldDark = Hex(0x9A5A06);
const Color kGreen = Hex(0x4CC230);
const Color kBlue = Hex(0x2F9BEA);
const Color kInk = Hex(0x24304F);  // outlines of text and logo
const Color kAdPink = Hex(0xFF4F8B);

// A gold coin seen face on: outline, rim, recessed face with a star, a shine on the upper left.
void CoinIcon(Canvas& c, float cx, float cy, float r) {
  const Sdf rim = Circle(cx, cy, r);
  const float outline = std::max(3.0f, r * 0.09f);
  Fill(c, Grow(rim, outline), kGoldDark);
  Fill(c, rim, Vertical(cy - r, Hex(0xFFE27A), cy + r, Hex(0xF2A516)));
  const Sdf face = Circle(cx, cy, r * 0.74f);
  Fill(c, Grow(face, r * 0.05f), Hex(0xD9860B));
  Fill(c, face, Vertical(cy - r, Hex(0xF7B21E), cy + r, Hex(0xFFD24A)));
  const Sdf star = Star(cx, cy + r * 0.02f, r * 0.48f, r * 0.21f);
  Fill(c, Move(Grow(star, r * 0.03f), 0, r * 0.05f), Hex(0xC97406));
  Fill(c, Grow(star, r * 0.03f), Hex(0xFFF0A8));
  Fill(c, Subtract(Circle(cx, cy, r * 0.9f), Circle(cx + r * 0.16f, cy + r * 0.2f, r * 0.9f)), {1, 1, 1, 0.55f});
}

// A coin lying flat, for stacks: an elliptical top on a short cylinder.
void FlatCoin(Canvas& c, float cx, float cy, float rx, float thickness) {
  const float ry = rx * 0.42f;
  const Sdf top = Ellipse(cx, cy, rx, ry);
  const Sdf side = Union(Move(top, 0, thickness), RoundRect(cx - rx, cy, cx + rx, cy + thickness, 0.0f));
  Fill(c, Grow(Union(top, side), 4), kGoldDark);
  Fill(c, side, Vertical(cy, Hex(0xE59412), cy + thickness + ry, Hex(0xB86C08)));
  Fill(c, top, Vertical(cy - ry, Hex(0xFFE68A), cy + ry, Hex(0xF6B322)));
  Fill(c, Ellipse(cx, cy, rx * 0.68f, ry * 0.62f), WithAlpha(Hex(0xE79A14), 0.8f));
}

// A fired-clay brick seen from the front and a little from above.
void Brick(Canvas& c, float x, float y, float w, float h) {
  const float top = h * 0.3f;
  const Sdf body = RoundRect(x, y, x + w, y + h, h * 0.16f);
  Fill(c, Grow(body, 4), Hex(0x6B2412));
  Fill(c, body, Vertical(y, Hex(0xF2784A), y + h, Hex(0xC94524)));
  Fill(c, RoundRect(x + 3, y + 3, x + w - 3, y + top, h * 0.1f), Hex(0xFFA77A, 0.9f));
  Fill(c, RoundRect(x + w * 0.12f, y + top + h * 0.18f, x + w * 0.88f, y + top + h * 0.24f, 2.0f),
       Hex(0xFFFFFF, 0.18f));
}

void UpArrow(Canvas& c, float cx, float cy, float size, Color color) {
  const float s = size / 2;
  const Sdf arrow = Grow(Polygon({{cx, cy - s},
                                  {cx + s * 0.85f, cy - s * 0.05f},
                                  {cx + s * 0.34f, cy - s * 0.05f},
                                  {cx + s * 0.34f, cy + s},
                                  {cx - s * 0.34f, cy + s},
                                  {cx - s * 0.34f, cy - s * 0.05f},
                                  {cx - s * 0.85f, cy - s * 0.05f}}),
                         2.0f);
  Fill(c, Grow(arrow, 5), Shade(color, 0.4f));
  Fill(c, arrow, Vertical(cy - s, Tint(color, 0.35f), cy + s, color));
}

// The "watch a video" mark: a camera body with a play triangle and a lens to its right.
void VideoIcon(Canvas& c, float cx, float cy, float h, Color ink, Color cutout) {
  const float bodyX0 = cx - h * 0.95f, bodyX1 = cx + h * 0.45f;
  const Sdf body = RoundRect(bodyX0, cy - h / 2, bodyX1, cy + h / 2, h * 0.22f);
  const Sdf lens = Grow(Polygon({{bodyX1 + h * 0.1f, cy - h * 0.1f},
                                 {bodyX1 + h * 0.5f, cy - h * 0.32f},
                                 {bodyX1 + h * 0.5f, cy + h * 0.32f},
                                 {bodyX1 + h * 0.1f, cy + h * 0.1f}}),
                        h * 0.05f);
  Fill(c, Union(body, lens), ink);
  Fill(c, PlayTriangle((bodyX0 + bodyX1) / 2, cy, h * 0.5f, h * 0.05f), cutout);
}

// Soft light rays behind an icon, the casual-game way of saying "reward".
void Rays(Canvas& c, float cx, float cy, float radius, int count, Color color) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float r = std::hypot(dx, dy);
      if (r > radius) continue;
      const float a = std::atan2(dy, dx) * count / (2 * std::numbers::pi_v<float>);
      const float stripe = std::abs(a - std::round(a));  // 0 at a ray's centre, 0.5 between rays
      const float ray = SmoothStep(0.30f, 0.18f, stripe);
      const float fade = 1.0f - SmoothStep(radius * 0.35f, radius, r);
      c.Blend(x, y, color, ray * fade);
    }
  }
}

// An upgrade card: a level tab at the top (the game writes "LV.n" in it), the icon in the middle, and a price
// strip at the bottom. In paid mode the strip carries a coin on its left and the game writes the price to its
// right; in ad mode the price is hidden and the strip becomes a pink "watch a video" badge.
template <class DrawIcon>
Canvas UpgradeCard(Color base, bool adMode, DrawIcon drawIcon) {
  Canvas c(300, 340);
  const float x0 = 14, y0 = 12, x1 = 286, y1 = 318;
  const Sdf card = RoundRect(x0, y0, x1, y1, 34);
  Shadow(c, card, 0, 8, 10, {0, 0, 0, 0.3f});
  Fill(c, Grow(Move(card, 0, 7), 5), Shade(base, 0.4f));
  Fill(c, Grow(card, 5), Shade(base, 0.4f));
  Fill(c, Move(card, 0, 7), Shade(base, 0.66f));
  Fill(c, card, Vertical(y0, Tint(base, 0.3f), y1, base));
  Fill(c, Grow(card, -7), Radial(150, 150, 170, WithAlpha(Tint(base, 0.55f), 0.9f), WithAlpha(Tint(base, 0.1f), 0.0f)));
  Rays(c, 150, 150, 130, 12, {1, 1, 1, 0.16f});
  Gloss(c, card, 6, y0 + 4, y0 + 70, 0.35f);

  const Sdf levelTab = Pill(70, 22, 230, 66);
  Fill(c, levelTab, WithAlpha(Shade(base, 0.45f), 0.55f));

  drawIcon(c, 150.0f, 156.0f);

  const Sdf strip = Pill(28, 244, 272, 302);
  if (adMode) {
    Fill(c, Move(Grow(strip, 4), 0, 5), Shade(kAdPink, 0.45f));
    Fill(c, Grow(strip, 4), Shade(kAdPink, 0.45f));
    Fill(c, strip, Vertical(244, Tint(kAdPink, 0.3f), 302, kAdPink));
    Gloss(c, strip, 4, 246, 272, 0.4f);
    VideoIcon(c, 150, 273, 32, {1, 1, 1, 1}, kAdPink);
  } else {
    Fill(c, strip, WithAlpha(Shade(base, 0.4f), 0.6f));
    CoinIcon(c, 62, 273, 21);
  }
  return c;
}

void GoldIncomeIcon(Canvas& c, float cx, float cy) {
  for (int i = 0; i < 3; ++i) FlatCoin(c, cx - 46, cy + 50 - i * 17, 40, 12);
  CoinIcon(c, cx + 16, cy - 14, 50);
  UpArrow(c, cx + 80, cy + 42, 54, Hex(0x3DDC4A));
}

// Bricks stacked in rows of `rows`, `rows` − 1, … 1, centred on cx, standing on `base`.
void BrickPyramid(Canvas& c, float cx, float base, int rows, float w, float h) {
  const float gap = 4;
  for (int row = 0; row < rows; ++row) {
    const int count = rows - row;
    const float rowWidth = count * w + (count - 1) * gap;
    for (int i = 0; i < count; ++i) Brick(c, cx - rowWidth / 2 + i * (w + gap), base - (row + 1) * h - row * gap, w, h);
  }
}

void InitialBrickIcon(Canvas& c, float cx, float cy) {
  BrickPyramid(c, cx, cy + 58, 3, 76, 34);
  // A green "+" badge: more bricks at the start.
  const float bx = cx + 82, by = cy - 50;
  Fill(c, Circle(bx, by, 30), Hex(0x1F6B14));
  Fill(c, Circle(bx, by, 25), Vertical(by - 25, Hex(0x8CF06A), by + 25, Hex(0x34B524)));
  const Sdf plus = Union(Capsule(bx - 13, by, bx + 13, by, 5.5f), Capsule(bx, by - 13, bx, by + 13, 5.5f));
  Fill(c, plus, {1, 1, 1, 1});
}

// The desktop icon: a stack of bricks on a sky-blue tile.
Canvas Icon() {
  Canvas c(256, 256);
  const Sdf tile = RoundRect(8, 8, 248, 248, 48);
  Shadow(c, tile, 0, 4, 6, {0, 0, 0, 0.3f});
  Fill(c, Grow(tile, 4), Hex(0x1D2B4F));
  Fill(c, tile, Vertical(8, Hex(0x9FE3FF), 248, Hex(0x2F9BEA)));
  Gloss(c, tile, 8, 14, 110, 0.35f);
  const float w = 62, h = 30, gap = 4;
  for (int row = 0; row < 4; ++row) {
    const int count = row % 2 ? 2 : 3;
    const float rowWidth = count * w + (count - 1) * gap;
    for (int i = 0; i < count; ++i) Brick(c, 128 - rowWidth / 2 + i * (w + gap), 200 - (row + 1) * (h + gap), w, h);
  }
  return c;
}

Canvas PlayButton() {
  // No word is baked in: the game writes the localised label in the space right of the triangle.
  Canvas c(420, 150);
  RaisedButton(c, 14, 10, 406, 124, 40, kGreen, 10);
  const Sdf badge = Circle(84, 67, 38);
  Fill(c, badge, WithAlpha(Shade(kGreen, 0.55f), 0.45f));
  const Sdf tri = PlayTriangle(88, 67, 46, 4);
  Fill(c, Move(Grow(tri, 4), 0, 3), WithAlpha(Shade(kGreen, 0.35f), 0.8f));
  Fill(c, tri, {1, 1, 1, 1});
  return c;
}

Canvas Button(bool withVideoBadge, Color base = kGreen) {
  Canvas c(360, 120);
  RaisedButton(c, 12, 8, 348, 98, 34, base, 9);
  if (withVideoBadge) {
    const Sdf badge = Circle(58, 53, 30);
    Fill(c, Grow(badge, 4), Shade(kAdPink, 0.45f));
    Fill(c, badge, Vertical(23, Tint(kAdPink, 0.3f), 83, kAdPink));
    VideoIcon(c, 59, 53, 24, {1, 1, 1, 1}, kAdPink);
  }
  return c;
}

Canvas CoinSprite() {
  Canvas c(96, 96);
  Shadow(c, Circle(48, 48, 40), 0, 3, 4, {0, 0, 0, 0.25f});
  CoinIcon(c, 48, 47, 39);
  return c;
}

// The run's pause button: a round raised button with the two bars of "pause".
Canvas PauseButton() {
  Canvas c(112, 112);
  const Sdf round = Circle(56, 54, 46);
  Shadow(c, round, 0, 5, 5, {0, 0, 0, 0.3f});
  Fill(c, Grow(round, 4), Shade(kBlue, 0.55f));
  Fill(c, round, Vertical(8, Tint(kBlue, 0.25f), 100, kBlue));
  Gloss(c, round, 6, 8, 50, 0.25f);
  for (float x : {42.0f, 70.0f}) {
    const Sdf bar = RoundRect(x - 8, 34, x + 8, 74, 5);
    Fill(c, Move(bar, 0, 3), WithAlpha(Shade(kBlue, 0.4f), 0.8f));
    Fill(c, bar, {1, 1, 1, 1});
  }
  return c;
}

// The first run's steering hint: a pointing hand (finger up, palm below) in white with an ink rim.
Canvas SwipeHand() {
  Canvas c(150, 190);
  const Sdf finger = Capsule(64, 30, 64, 110, 17);
  const Sdf palm = RoundRect(40, 88, 128, 176, 30);
  const Sdf thumb = Capsule(44, 128, 22, 100, 14);
  const Sdf knuckles = Union(Capsule(88, 84, 88, 112, 14), Capsule(110, 92, 110, 118, 13));
  const Sdf hand = Union(Union(finger, palm), Union(thumb, knuckles));
  Shadow(c, hand, 3, 6, 6, {0, 0, 0, 0.35f});
  Fill(c, Grow(hand, 5), kInk);
  Fill(c, hand, Vertical(20, {1, 1, 1, 1}, 176, Hex(0xDDE6F5)));
  Fill(c, Capsule(64, 22, 64, 40, 9), WithAlpha(Hex(0xFFD6C8), 0.9f));  // the nail
  return c;
}

// A dark see-through pill for a number over the 3D scene; the coin sprite sits over its left end.
Canvas CounterPanel(Color rim) {
  Canvas c(300, 90);
  const Sdf pill = Pill(8, 10, 292, 78);
  Shadow(c, pill, 0, 3, 5, {0, 0, 0, 0.2f});
  Fill(c, Grow(pill, 4), WithAlpha(rim, 0.95f));
  Fill(c, pill, Vertical(10, Hex(0x1B2540, 0.82f), 78, Hex(0x2C3A60, 0.82f)));
  Gloss(c, pill, 3, 12, 40, 0.16f);
  return c;
}

// The level pill is brighter than the balance's: the level number is the headline of the main screen.
Canvas LevelPanel() {
  Canvas c(300, 90);
  const Sdf pill = Pill(8, 10, 292, 78);
  Shadow(c, pill, 0, 4, 6, {0, 0, 0, 0.25f});
  Fill(c, Grow(pill, 5), Hex(0x3A1E7A));
  Fill(c, pill, Vertical(10, Hex(0xA678FF), 78, Hex(0x6A3DE0)));
  Gloss(c, pill, 5, 13, 44, 0.4f);
  return c;
}

// The game's name on its slab road; `size` fits the word to the 600-pixel sprite.
Canvas Title(const Font& font, const std::string& name, float size) {
  Canvas c(600, 220);
  // The word sits on a gentle arch, the way casual-game logos smile.
  const float archDepth = 16.0f;
  auto arch = [archDepth](float x) {
    const float t = (x - 300.0f) / 300.0f;
    return archDepth * t * t;
  };
  const Sdf flat = Text(font, name, size, 300, 120, c);
  const Sdf word = [flat, arch](float x, float y) { return flat(x, y - arch(x)); };

  // A slab road of bricks runs under the word, following its curve.
  const float roadY = 164;
  std::vector<Sdf> bricks;
  Sdf road = [](float, float) { return 1e6f; };
  for (int i = 0; i < 9; ++i) {
    const float x = 52 + i * 56;
    bricks.push_back(RoundRect(x, roadY + arch(x + 25), x + 50, roadY + 26 + arch(x + 25), 7));
    road = Union(road, bricks.back());
  }
  Shadow(c, road, 0, 6, 6, {0, 0, 0, 0.3f});
  Fill(c, Grow(road, 5), Hex(0x6B2412));
  for (int i = 0; i < 9; ++i) {
    const float top = roadY + arch(52 + i * 56 + 25);
    Fill(c, bricks[i], Vertical(top, Hex(0xF58A5A), top + 26, Hex(0xC94524)));
    Fill(c, Intersect(Grow(bricks[i], -3), [top](float, float y) { return y - top - 10; }), Hex(0xFFB08A, 0.6f));
  }

  Shadow(c, word, 0, 10, 8, {0, 0, 0, 0.35f});
  for (float d = 9; d >= 1; d -= 1) Fill(c, Move(Grow(word, 11), 0, d), kInk);  // extruded depth
  Fill(c, Grow(word, 11), kInk);
  Fill(c, Grow(word, 5), Hex(0xFFFFFF));
  Fill(c, word, Vertical(40, Hex(0xFFF07A), 150, Hex(0xFF9A1F)));
  Fill(c, Intersect(Grow(word, -3), [](float x, float y) { return y - 88 - 0.06f * std::abs(x - 300); }),
       Vertical(40, {1, 1, 1, 0.55f}, 90, {1, 1, 1, 0.1f}));
  return c;
}

Canvas BootBackground() {
  constexpr int kW = 720, kH = 1280;
  constexpr float kHorizon = 820;
  Canvas c(kW, kH);
  Fill(c, RoundRect(-10, -10, kW + 10, kHorizon + 2, 0), Vertical(0, Hex(0x53B8F5), kHorizon, Hex(0xCDF1FF)));
  Fill(c, RoundRect(-10, kHorizon - 60, kW + 10, kHorizon + 2, 0),
       Vertical(kHorizon - 60, Hex(0xFFFFFF, 0.0f), kHorizon, Hex(0xFFFFFF, 0.5f)));

  auto cloud = [&](float cx, float cy, float s, float alpha) {
    Sdf puff = Union(
        Union(Circle(cx - 55 * s, cy + 8 * s, 34 * s), Circle(cx, cy - 10 * s, 48 * s)),
        Union(Circle(cx + 55 * s, cy + 6 * s, 36 * s), RoundRect(cx - 85 * s, cy, cx + 85 * s, cy + 40 * s, 20 * s)));
    Shadow(c, puff, 0, 8 * s, 10 * s, {0.2f, 0.45f, 0.75f, 0.12f * alpha});
    Fill(c, puff, Vertical(cy - 60 * s, Hex(0xFFFFFF, alpha), cy + 40 * s, Hex(0xE4F4FF, alpha)));
  };
  cloud(150, 170, 1.0f, 0.9f);
  cloud(560, 330, 0.8f, 0.8f);
  cloud(250, 560, 0.6f, 0.7f);
  cloud(620, 700, 0.45f, 0.6f);

  // Water: deeper towards the viewer, with soft wave lines that crowd together at the horizon.
  Fill(c, RoundRect(-10, kHorizon, kW + 10, kH + 10, 0), Vertical(kHorizon, Hex(0x7FD8F2), kH, Hex(0x1E8FD0)));
  for (int y = static_cast<int>(kHorizon); y < kH; ++y) {
    const float depth = (y - kHorizon) / (kH - kHorizon);
    for (int x = 0; x < kW; ++x) {
      const float z = 1.0f / std::max(depth, 0.02f);
      const float wave = std::sin(z * 9.0f + std::sin(x * 0.012f * depth + z) * 1.6f);
      const float line = SmoothStep(0.86f, 0.97f, wave) * (0.12f + 0.2f * depth);
      c.Blend(x, y, {1, 1, 1, 1}, line);
    }
  }

  // A slab road running out over the water to the horizon, faint enough to sit behind the logo.
  const float cx = kW / 2.0f;
  const Sdf road = Polygon({{cx - 18, kHorizon}, {cx + 18, kHorizon}, {cx + 250, kH + 4}, {cx - 250, kH + 4}});
  Shadow(c, road, 0, 6, 8, {0, 0.2f, 0.4f, 0.25f});
  Fill(c, road, [&](float x, float y) {
    const float depth = std::max((y - kHorizon) / (kH - kHorizon), 0.001f);
    const float u = (x - cx) / (250.0f * depth);  // -1..1 across the road
    const float v = 2.2f / depth;                 // rows of slabs, closer together far away
    const float row = std::floor(v);
    const float along = v - row;
    const float across = u * 2.0f + (static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f);
    const float inRow = across - std::floor(across);
    // Mortar lines narrow with distance, and fade before they shimmer.
    const float mortarV = SmoothStep(0.0f, 0.06f, along) * SmoothStep(1.0f, 0.94f, along);
    const float mortarU = SmoothStep(0.0f, 0.03f, inRow) * SmoothStep(1.0f, 0.97f, inRow);
    const float grout = 1.0f - (1.0f - mortarU * mortarV) * SmoothStep(0.04f, 0.25f, depth);
    const Color slab = Mix(Hex(0xF6A877), Hex(0xE0683F), Clamp01(depth));
    return Mix(Hex(0x8A3A1E), Mix(slab, Hex(0xCDEBF5), 0.35f * (1 - depth)), grout);
  });
  return c;
}

Canvas SliderBack() {
  Canvas c(560, 44);
  const Sdf bar = Pill(4, 4, 556, 40);
  Fill(c, Grow(bar, 2), Hex(0xFFFFFF, 0.9f));
  Fill(c, bar, Vertical(4, Hex(0x142038), 40, Hex(0x2B3D63)));
  return c;
}

// Sits inside the back's white rim when both are laid over the same rectangle.
Canvas SliderFill() {
  Canvas c(560, 44);
  const Sdf bar = Pill(8, 8, 552, 36);
  Fill(c, bar, Vertical(8, Hex(0xC8F55A), 36, Hex(0x46B82A)));
  Gloss(c, bar, 3, 10, 22, 0.55f);
  return c;
}

// The white card of the screens' panels, from y0 to y1; `inside` paints on its face under the inner line.
void WhiteCard(Canvas& c, const Sdf& card, float y0, float y1, const std::function<void()>& inside = {}) {
  Shadow(c, card, 0, 10, 16, {0, 0, 0, 0.3f});
  Fill(c, Grow(card, 5), Hex(0xC9D9EA));
  Fill(c, card, Vertical(y0, Hex(0xFFFFFF), y1, Hex(0xEEF4FA)));
  if (inside) inside();
  Fill(c, Subtract(Grow(card, -10), Grow(card, -13)), Hex(0xDDE8F3));
}

Canvas Panel() {
  Canvas c(600, 700);
  WhiteCard(c, RoundRect(22, 16, 578, 672, 48), 16, 672);
  return c;
}

// Tinted by the game per gate: a light rim round a deep face, so the tint shows saturated and
// white digits stand well out of it; a dark edge sets the board off from the water behind it.
Canvas Board() {
  Canvas c(512, 256);
  const Sdf board = RoundRect(8, 8, 504, 248, 44);
  Shadow(c, board, 0, 4, 6, {0, 0, 0, 0.35f});
  Fill(c, board, Hex(0x2A2A2A));
  Fill(c, Grow(board, -5), Hex(0xFFFFFF));
  const Sdf face = Grow(board, -20);
  Fill(c, face, Vertical(28, Hex(0x8C8C8C), 228, Hex(0x767676)));
  Gloss(c, face, 6, 32, 100, 0.12f);
  return c;
}

// The divide sign in the gates' digit style: white with the same dark outline.
Canvas DivideSign() {
  Canvas c(128, 128);
  const Sdf sign = Union(Capsule(20, 64, 108, 64, 11), Union(Circle(64, 28, 14), Circle(64, 100, 14)));
  Fill(c, Grow(sign, 7), Hex(0x0B1626));
  Fill(c, sign, {1, 1, 1, 1});
  return c;
}

// A ripple on the water: a soft white ring with a faint wash inside, laid flat where the car goes in.
Canvas Ripple() {
  Canvas c(128, 128);
  Fill(c, Circle(64, 64, 54), Radial(64, 64, 54, {1, 1, 1, 0.0f}, {1, 1, 1, 0.3f}));
  Shadow(c, Subtract(Circle(64, 64, 58), Circle(64, 64, 50)), 0, 0, 4, {1, 1, 1, 1});
  return c;
}

Canvas Banner(const Font& font, const std::string& word) {
  Canvas c(720, 100);
  Fill(c, RoundRect(-10, 0, 730, 110, 0), Vertical(0, Hex(0xC4C7CC), 100, Hex(0xA9ADB3)));
  Fill(c, RoundRect(-10, 0, 730, 3, 0), Hex(0x8D9197));
  Fill(c, Text(font, word, 44, 360, 66, c), {1, 1, 1, 0.45f});
  return c;
}

Canvas White() {
  Canvas c(4, 4);
  Fill(c, RoundRect(-1, -1, 5, 5, 0), {1, 1, 1, 1});
  return c;
}

const Color kOrange = Hex(0xFF8A2A);
const Color kRibbon = Hex(0xFFB22E);

// The end screen's headline: a ribbon with folded tails; the game writes the level on its band.
Canvas Ribbon(Color ribbon, Color underside) {
  Canvas c(640, 170);
  const float top = 24, bottom = 126, tailDrop = 26;
  auto tail = [&](float sign) {
    const float x0 = 320 + sign * 250, x1 = 320 + sign * 316, notch = 320 + sign * 290;
    return Polygon({{x0, top + tailDrop},
                    {x1, top + tailDrop},
                    {notch, (top + bottom) / 2 + tailDrop},
                    {x1, bottom + tailDrop},
                    {x0, bottom + tailDrop}});
  };
  const Sdf band = RoundRect(58, top, 582, bottom, 14);
  const Sdf tails = Union(tail(-1), tail(1));
  // The folds where the band turns under into the tails.
  const Sdf folds = Union(Polygon({{58, bottom - 2}, {98, bottom - 2}, {98, bottom + tailDrop}}),
                          Polygon({{582, bottom - 2}, {542, bottom - 2}, {542, bottom + tailDrop}}));
  Shadow(c, Union(band, tails), 0, 8, 8, {0, 0, 0, 0.3f});
  Fill(c, Grow(tails, 5), Shade(ribbon, 0.38f));
  Fill(c, tails, Vertical(top + tailDrop, Shade(ribbon, 0.78f), bottom + tailDrop, Shade(ribbon, 0.62f)));
  Fill(c, folds, Shade(ribbon, 0.42f));
  Fill(c, Grow(band, 5), Shade(ribbon, 0.38f));
  Fill(c, band, Vertical(top, Tint(ribbon, 0.35f), bottom, underside));
  Gloss(c, band, 5, top + 4, top + 46, 0.45f);
  // Stitching along the band's edges.
  for (float x = 84; x < 560; x += 22) {
    Fill(c, Capsule(x, top + 11, x + 10, top + 11, 1.6f), {1, 1, 1, 0.55f});
    Fill(c, Capsule(x, bottom - 11, x + 10, bottom - 11, 1.6f), Shade(ribbon, 0.6f));
  }
  return c;
}

// The end screen's result card: a white card with soft rays behind where the tile badge sits.
Canvas ResultPanel() {
  Canvas c(560, 400);
  const Sdf card = RoundRect(18, 14, 542, 382, 44);
  WhiteCard(c, card, 14, 382, [&] {
    Fill(c, Intersect(Grow(card, -10), Circle(280, 220, 260)),
         Radial(280, 220, 220, Hex(0xFFE9A8, 0.85f), Hex(0xFFFFFF, 0.0f)));
    Rays(c, 280, 220, 230, 16, Hex(0xFFC94A, 0.22f));
  });
  return c;
}

// The tile reached, as the finish zone paints it: a raised pad with a white trim; the game writes "xN".
Canvas TileBadge() {
  Canvas c(280, 200);
  const Sdf pad = RoundRect(22, 18, 258, 160, 30);
  const Sdf side = Move(pad, 0, 16);
  Shadow(c, Union(pad, side), 0, 8, 9, {0, 0, 0, 0.3f});
  Fill(c, Grow(Union(pad, side), 5), Shade(kOrange, 0.42f));
  Fill(c, side, Shade(kOrange, 0.66f));
  Fill(c, pad, Vertical(18, Tint(kOrange, 0.3f), 160, kOrange));
  Fill(c, Subtract(Grow(pad, -10), Grow(pad, -18)), {1, 1, 1, 0.9f});
  Gloss(c, pad, 20, 30, 80, 0.35f);
  return c;
}

// A sticker for the tripled reward: a pink burst with "x3" on it.
Canvas TimesThree(const Font& font) {
  Canvas c(130, 130);
  std::vector<Point> v;
  for (int i = 0; i < 24; ++i) {
    const float a = i * std::numbers::pi_v<float> / 12;
    const float r = i % 2 == 0 ? 58.0f : 50.0f;
    v.push_back({65 + r * std::cos(a), 65 + r * std::sin(a)});
  }
  const Sdf badge = Grow(Polygon(std::move(v)), 2.0f);
  Shadow(c, badge, 0, 4, 5, {0, 0, 0, 0.3f});
  Fill(c, Grow(badge, 4), {1, 1, 1, 1});
  Fill(c, badge, Vertical(8, Tint(kAdPink, 0.3f), 122, Shade(kAdPink, 0.85f)));
  const Sdf word = Text(font, "X3", 54, 65, 85, c);  // the gates' multiply
  Fill(c, Grow(word, 6), Shade(kAdPink, 0.4f));
  Fill(c, word, {1, 1, 1, 1});
  return c;
}

// The continue screen's picture: the stack the player keeps, ringed by a turning arrow (it comes
// back), with the video mark that pays for it.
Canvas KeepBricks() {
  Canvas c(380, 320);
  const float cx = 190, cy = 168;
  Fill(c, Circle(cx, cy, 150), Radial(cx, cy, 150, Hex(0xBFE6FF, 0.9f), Hex(0xFFFFFF, 0.0f)));
  Rays(c, cx, cy, 150, 14, Hex(0x7CC4FF, 0.25f));

  // The arrow: most of a ring around the stack, its head pointing on round.
  const float ringR = 128, ringW = 14;
  const float gapFrom = -0.9f, gapTo = -0.35f;  // radians: the open part of the ring, upper right
  const Sdf ring = [=](float x, float y) {
    const float a = std::atan2(y - cy, x - cx);
    const float d = std::abs(std::hypot(x - cx, y - cy) - ringR) - ringW / 2;
    if (a > gapFrom && a < gapTo) {
      // Past the ring's ends: the distance to the nearer end.
      auto endDist = [&](float angle) {
        return std::hypot(x - (cx + ringR * std::cos(angle)), y - (cy + ringR * std::sin(angle))) - ringW / 2;
      };
      return std::min(endDist(gapFrom), endDist(gapTo));
    }
    return d;
  };
  const float ha = gapFrom;  // the ring runs clockwise into the gap; its head sits at that end
  const float hx = cx + ringR * std::cos(ha), hy = cy + ringR * std::sin(ha);
  const float tx = -std::sin(ha), ty = std::cos(ha);  // tangent, clockwise on screen
  const float nx = std::cos(ha), ny = std::sin(ha);
  const Sdf head = Grow(Polygon({{hx + nx * 24 - tx * 2, hy + ny * 24 - ty * 2},
                                 {hx + tx * 34, hy + ty * 34},
                                 {hx - nx * 24 - tx * 2, hy - ny * 24 - ty * 2}}),
                        2.0f);
  const Sdf arrow = Union(ring, head);
  Fill(c, Grow(arrow, 5), Hex(0x1D5FA8));
  Fill(c, arrow, Vertical(cy - ringR, Hex(0x9BE0FF), cy + ringR, Hex(0x2F9BEA)));

  BrickPyramid(c, cx, cy + 74, 4, 70, 32);

  const float bx = cx + 118, by = cy + 92;
  Fill(c, Circle(bx, by, 40), {1, 1, 1, 1});
  Fill(c, Circle(bx, by, 35), Vertical(by - 35, Tint(kAdPink, 0.3f), by + 35, kAdPink));
  VideoIcon(c, bx + 3, by, 26, {1, 1, 1, 1}, kAdPink);
  return c;
}

struct Sprite {
  std::string name;
  Canvas canvas;
};

void Label(Canvas& c, const Font& font, const std::string& text, float size, float cx, float baseline) {
  const Sdf t = Text(font, text, size, cx, baseline, c);
  Fill(c, Grow(t, size * 0.09f), kInk);
  Fill(c, t, {1, 1, 1, 1});
}

const Canvas& Find(const std::vector<Sprite>& sprites, const std::string& name) {
  return std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& s) { return s.name == name; })->canvas;
}

// The main screen as the game lays it out, with sample labels where the game writes its own.
Canvas Preview(const std::vector<Sprite>& sprites, const Font& font) {
  Canvas c(720, 1280);
  auto put = [&](const std::string& name, float cx, float cy) {
    const Canvas& s = Find(sprites, name);
    c.Draw(s, cx - s.Width() / 2.0f, cy - s.Height() / 2.0f, s.Width(), s.Height());
  };
  put("BootBackground", 360, 640);
  put("LevelPanel", 360, 110);
  Label(c, font, "LEVEL 3", 44, 360, 127);
  put("CoinPanel", 540, 210);
  put("Coin", 410, 210);
  Label(c, font, "1250", 40, 560, 225);
  put("Title_en", 360, 380);
  put("PlayBut", 360, 700);
  Label(c, font, "PLAY", 56, 400, 713);
  put("Goldincome", 200, 960);
  Label(c, font, "LV.2", 34, 200, 956 - 170 + 60);
  Label(c, font, "230", 38, 214, 960 - 170 + 287);
  put("InitialbrickAds", 520, 960);
  Label(c, font, "LV.1", 34, 520, 956 - 170 + 60);
  put("Banner_en", 360, 1230);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (help || (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make_sprites <assets dir> [--preview FILE]\n");
    if (help) return 0;
    return 2;
  }
  const Font font(kFontPath);
  if (!font.Ok()) {
    std::fprintf(stderr, "make_sprites: cannot read the font %s (install fonts-dejavu-core)\n", kFontPath);
    return 1;
  }
  const Font chinese(kChineseFontPath);
  if (!chinese.Ok()) {
    std::fprintf(stderr, "make_sprites: cannot read the font %s (install fonts-wqy-microhei)\n", kChineseFontPath);
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sprite";
  std::filesystem::create_directories(dir);

  std::vector<Sprite> sprites;
  sprites.push_back({"Goldincome", UpgradeCard(kGreen, false, GoldIncomeIcon)});
  sprites.push_back({"GoldincomeAds", UpgradeCard(kGreen, true, GoldIncomeIcon)});
  sprites.push_back({"Initialbrick", UpgradeCard(kBlue, false, InitialBrickIcon)});
  sprites.push_back({"InitialbrickAds", UpgradeCard(kBlue, true, InitialBrickIcon)});
  sprites.push_back({"PlayBut", PlayButton()});
  sprites.push_back({"Coin", CoinSprite()});
  sprites.push_back({"CoinPanel", CounterPanel(Hex(0xFFD54A))});
  sprites.push_back({"LevelPanel", LevelPanel()});
  // Sprites with words in them come in each language ("_en", "_cn"), picked by the game's language.
  sprites.push_back({"Title_en", Title(font, "Slabway", 124)});
  sprites.push_back({"Title_cn", Title(chinese, "砖块大道", 116)});
  sprites.push_back({"BootBackground", BootBackground()});
  sprites.push_back({"SliderBack", SliderBack()});
  sprites.push_back({"SliderFill", SliderFill()});
  sprites.push_back({"Panel", Panel()});
  sprites.push_back({"Button", Button(false)});
  sprites.push_back({"ButtonAds", Button(true)});
  sprites.push_back({"Board", Board()});
  sprites.push_back({"DivideSign", DivideSign()});
  sprites.push_back({"Banner_en", Banner(font, "AD")});
  sprites.push_back({"Banner_cn", Banner(chinese, "广告")});
  sprites.push_back({"White", White()});
  sprites.push_back({"ButtonCollect", Button(false, kBlue)});
  sprites.push_back({"EndRibbon", Ribbon(kRibbon, Hex(0xF08A12))});
  // A run that reached no tile: the same ribbon in a cool slate, no gold for a miss.
  sprites.push_back({"EndRibbonMiss", Ribbon(Hex(0x6F8FB8), Hex(0x56739A))});
  sprites.push_back({"ResultPanel", ResultPanel()});
  sprites.push_back({"TileBadge", TileBadge()});
  sprites.push_back({"TimesThree", TimesThree(font)});
  sprites.push_back({"KeepBricks", KeepBricks()});
  sprites.push_back({"Icon", Icon()});
  sprites.push_back({"PauseBut", PauseButton()});
  sprites.push_back({"SwipeHand", SwipeHand()});
  sprites.push_back({"Ripple", Ripple()});

  for (const Sprite& s : sprites) {
    const std::filesystem::path path = dir / (s.name + ".png");
    if (!s.canvas.SavePng(path)) {
      std::fprintf(stderr, "make_sprites: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %dx%d\n", path.c_str(), s.canvas.Width(), s.canvas.Height());
  }
  if (argc == 4 && !Preview(sprites, font).SavePng(argv[3])) {
    std::fprintf(stderr, "make_sprites: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
