#include "game/ui/FloatingNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/WidgetMaking.h"

namespace {
constexpr float kRise = 170.0f;  // canvas units over the whole flight
constexpr float kPopSeconds = 0.18f;
constexpr float kSignShare = 0.53f;  // of the font size: the divide sign's width, as on a gate
}  // namespace

int FloatingNumbers::Format(ItemEnum kind, int value, char* out) {
  // As the gates write them; divide leaves room for the sign, which is drawn, not written.
  const char* sign = "+";
  switch (kind) {
    case ItemEnum::Add:
      break;
    case ItemEnum::Subtraction:
      sign = "-";
      break;
    case ItemEnum::Multiplication:
      sign = "X";
      break;
    case ItemEnum::Division:
      sign = "  ";
      break;
  }
  const size_t n = std::strlen(sign);
  std::memcpy(out, sign, n);
  return static_cast<int>(std::to_chars(out + n, out + 15, value).ptr - out);
}

void FloatingNumbers::Init(engine::TextLabel& style) {
  const engine::Sprite divide = engine::Sprite::Load("Sprite/DivideSign");
  const float signSize = kSignShare * style.FontSize();
  for (int i = 0; i < kLabels; ++i) {
    Floater& f = floaters_[static_cast<size_t>(i)];
    f.label = &MakeLabelLike(style, "Float" + std::to_string(i), "+-X  0123456789");
    f.rect = f.label->Object().GetComponent<engine::RectTransform>();
    f.rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    f.sign = &MakeImage(f.label->GetTransform(), "Sign", {signSize, signSize}, divide);
    f.signRect = f.sign->Object().GetComponent<engine::RectTransform>();
    f.label->Object().SetActive(false);
  }
  outline_ = style.Style().outlineColor;
  outlineWidth_ = style.Style().outline;
  style.Object().SetActive(false);
}

void FloatingNumbers::Show(ItemEnum kind, int value, glm::vec4 colour, glm::vec2 at) {
  Floater& f = floaters_[static_cast<size_t>(next_)];
  next_ = (next_ + 1) % kLabels;
  if (!f.label) return;
  char text[16];
  f.label->SetText(std::string_view(text, static_cast<size_t>(Format(kind, value, text))));
  PlaceSign(f, kind == ItemEnum::Division);
  // The board's own colour, lifted a little so it reads over the water and the road.
  f.colour = glm::vec4(glm::mix(glm::vec3(colour), glm::vec3(1.0f), 0.15f), 1.0f);
  f.from = at;
  if (f.time >= kSeconds) ++live_;
  f.time = 0.0f;
  f.label->Object().SetActive(true);
  f.label->GetTransform().SetAsLastSibling();
}

void FloatingNumbers::PlaceSign(Floater& f, bool shown) {
  f.sign->Object().SetActive(shown);
  if (!shown) return;
  // In the room the two spaces leave before the digits, level with them.
  float digitsLeft = 1e9f, top = -1e9f, bottom = 1e9f;
  for (const engine::GlyphQuad& g : f.label->Glyphs()) {
    if (g.max.x <= g.min.x) continue;
    digitsLeft = std::min(digitsLeft, g.min.x);
    top = std::max(top, g.max.y);
    bottom = std::min(bottom, g.min.y);
  }
  if (digitsLeft > 1e8f) return;
  const float textLeft = -0.5f * f.label->Extent().width;
  f.signRect->SetAnchoredPosition({0.5f * (textLeft + digitsLeft), 0.5f * (top + bottom)});
}

void FloatingNumbers::HideAll() {
  for (Floater& f : floaters_) {
    f.time = kSeconds;
    if (f.label) f.label->Object().SetActive(false);
  }
  live_ = 0;
}

void FloatingNumbers::Update() {
  if (live_ == 0) return;
  const float dt = engine::Time::DeltaTime();
  for (Floater& f : floaters_) {
    if (f.time >= kSeconds) continue;
    f.time += dt;
    if (f.time >= kSeconds) {
      f.label->Object().SetActive(false);
      --live_;
      continue;
    }
    const float p = f.time / kSeconds;
    f.rect->SetAnchoredPosition(f.from + glm::vec2(0.0f, kRise * engine::EaseValue(engine::Ease::OutCubic, p)));
    // Pops in over its first moments, then holds its size while it fades in the last third.
    const float pop = f.time < kPopSeconds ? engine::EaseValue(engine::Ease::OutBack, f.time / kPopSeconds) : 1.0f;
    const float s = 0.5f + 0.5f * pop;
    f.label->GetTransform().SetLocalScale(glm::vec3(s, s, 1.0f));
    const float fade = p < 0.66f ? 1.0f : 1.0f - (p - 0.66f) / 0.34f;
    f.label->SetColor({f.colour.r, f.colour.g, f.colour.b, fade});
    f.sign->SetColor({f.colour.r, f.colour.g, f.colour.b, fade});
    f.label->SetOutline(outlineWidth_, {outline_.r, outline_.g, outline_.b, outline_.a * fade});
  }
}
