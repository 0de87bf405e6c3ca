#include "game/player/CountLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"

namespace {

// World units between the top brick and the label's bottom edge: enough for the
// camera, which looks down on the stack, to see the top faces under the label.
constexpr float kGapOverStack = 0.5f;
// How much larger the label is at the height of its pop.
constexpr float kPopGrowth = 0.35f;
// The swell is quicker than the tint, which fades over the whole pop.
constexpr float kSwellSeconds = 0.22f;
// Share of the screen's width the label keeps clear of its sides.
constexpr float kScreenMargin = 0.02f;
// The pill by tier: its own colour up to the cap, then green, blue, purple and gold, each a size up.
constexpr glm::vec4 kTierTint[CountLabel::kTopTier + 1] = {{1.0f, 1.0f, 1.0f, 1.0f},
                                                           {0.55f, 1.0f, 0.6f, 1.0f},
                                                           {0.5f, 0.8f, 1.0f, 1.0f},
                                                           {0.85f, 0.6f, 1.0f, 1.0f},
                                                           {1.0f, 0.82f, 0.25f, 1.0f}};
constexpr float kTierGrowth = 0.12f;
// A gate closer ahead than this (world units along the track) shows through the pill, which
// sits over the boards as the car comes to them; the pill fades this fast (per second).
constexpr float kGateAhead = 18.0f;
constexpr float kSeeThroughAlpha = 0.22f;
constexpr float kFadeRate = 8.0f;

}  // namespace

void CountLabel::Init(engine::TextLabel* text) {
  text_ = text;
  restLocal_ = GetTransform().LocalPosition();
  restScale_ = GetTransform().LocalScale();
  if (text_) {
    baseColor_ = popColor_ = text_->Color();
    outlineColor_ = text_->Style().outlineColor;
  }
  if (engine::Transform* pill = text_ ? text_->GetTransform().Parent() : nullptr) {
    pill_ = pill->Object().GetComponent<engine::Image>();
    if (pill_) pillColor_ = pill_->Color();
  }
}

int CountLabel::Tier(int count) {
  int tier = 0;
  for (long long top = kShownCap; count > top && tier < kTopTier; top *= 2) ++tier;
  return tier;
}

void CountLabel::SetCount(int count) {
  const int tier = Tier(count);
  if (tier == tier_) return;
  // A tier gained is a moment of its own: the pop that goes with the change is a big one.
  if (tier > tier_) sincePop_ = 0.0f;
  tier_ = tier;
  tierGrowth_ = 1.0f + kTierGrowth * static_cast<float>(tier);
}

void CountLabel::DrainOver(int from, float seconds) {
  drainFrom_ = from;
  drainSeconds_ = seconds;
  drained_ = 0.0f;
  drainShown_ = -1;
  draining_ = from > 0 && seconds > 0.0f;
}

void CountLabel::Leave() {
  if (leaving_ < 0.0f) leaving_ = 0.0f;
}

void CountLabel::Reset() {
  leaving_ = -1.0f;
  draining_ = false;
}

float CountLabel::Clearance() const {
  const SceneManger* manager = SceneManger::Instance();
  if (!manager) return 1.0f;
  const float z = GetTransform().Position().z;
  for (const ItemScript* gate : manager->itemScripts) {
    const float ahead = gate->GetTransform().Position().z - z;
    if (ahead > -1.0f && ahead < kGateAhead && gate->Armed()) return kSeeThroughAlpha;
  }
  return 1.0f;
}

void CountLabel::ShowDrain() {
  drained_ = std::min(drained_ + engine::Time::DeltaTime(), drainSeconds_);
  // Most of the bricks go in the first moments of the throw.
  const float left = 1.0f - std::sqrt(drained_ / drainSeconds_);
  const int shown = static_cast<int>(static_cast<float>(drainFrom_) * left);
  if (shown != drainShown_ && text_) {
    drainShown_ = shown;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, shown).ptr;
    text_->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  if (drained_ >= drainSeconds_) draining_ = false;
}

void CountLabel::SetStackTop(float worldY) { stackTop_ = worldY; }

void CountLabel::Pop(int change) {
  if (change == 0) return;
  popColor_ = change > 0 ? kGainColor : kLossColor;
  sincePop_ = 0.0f;
}

void CountLabel::Update() {
  engine::Transform& t = GetTransform();
  sincePop_ = std::min(sincePop_ + engine::Time::DeltaTime(), kPopSeconds);
  const float swell = sincePop_ < kSwellSeconds ? std::sin(3.14159265f * sincePop_ / kSwellSeconds) : 0.0f;
  if (draining_) ShowDrain();
  float away = 1.0f;
  if (leaving_ >= 0.0f) {
    leaving_ = std::min(leaving_ + engine::Time::DeltaTime(), kLeaveSeconds);
    away = 1.0f - engine::EaseValue(engine::Ease::InCubic, leaving_ / kLeaveSeconds);
  }
  const glm::vec3 scale = restScale_ * (tierGrowth_ * away * (1.0f + kPopGrowth * swell));
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
  const float clearance = Clearance();
  const float step = kFadeRate * engine::Time::DeltaTime();
  alpha_ = alpha_ < clearance ? std::min(alpha_ + step, clearance) : std::max(alpha_ - step, clearance);
  if (pill_) {
    glm::vec4 pill = pillColor_ * kTierTint[tier_];
    pill.a *= alpha_;
    if (pill != pill_->Color()) pill_->SetColor(pill);
  }
  if (text_) {
    const float fade = sincePop_ / kPopSeconds;
    glm::vec4 color = glm::mix(popColor_, baseColor_, fade * fade);
    color.a *= alpha_;
    const glm::vec4 outline(glm::vec3(outlineColor_), outlineColor_.a * alpha_);
    if (text_->Style().outlineColor != outline) text_->SetOutline(text_->Style().outline, outline);
    if (text_->Color() != color) text_->SetColor(color);
  }

  // The label's half size in world units, at its resting size for its tier: the swell
  // grows around the centre and may briefly reach over the top brick.
  glm::vec2 half(0.0f);
  if (const auto* rect = Object().GetComponent<engine::RectTransform>())
    half = rect->SizeDelta() * 0.5f * glm::vec2(restScale_) * tierGrowth_;
  const engine::Transform* parent = t.Parent();
  glm::vec3 position = parent ? glm::vec3(parent->LocalToWorld() * glm::vec4(restLocal_, 1.0f)) : restLocal_;
  position.y = std::max(position.y, stackTop_ + kGapOverStack + half.y);

  auto* camera = dynamic_cast<engine::Camera*>(GetScene().MainCamera());
  if (camera) position = KeptUnderCeiling(*camera, KeptOnScreen(*camera, position, half.x), half.y);
  if (t.Position() != position) t.SetPosition(position);

  // Labels read from their −z side, as a camera looking along +z sees them:
  // turned as the camera is turned, the label lies flat on the screen.
  if (camera) {
    const glm::quat facing = camera->GetTransform().Rotation();
    if (std::abs(glm::dot(t.Rotation(), facing)) < 1.0f - 1e-6f) t.SetRotation(facing);
  }
}

glm::vec3 CountLabel::KeptUnderCeiling(const engine::Camera& camera, glm::vec3 position, float halfHeight) const {
  if (!ceiling_ || halfHeight <= 0.0f) return position;
  // Down along the camera's up, the way the label faces: the pill may then sit over the stack's
  // top, which it is drawn over, rather than under a button.
  const glm::vec3 up = camera.GetTransform().Rotation() * glm::vec3(0, 1, 0);
  const glm::vec3 centre = camera.WorldToScreenPoint(position);
  const float halfPixels = camera.WorldToScreenPoint(position + up * halfHeight).y - centre.y;
  if (centre.z <= 0.0f || halfPixels <= 0.0f) return position;
  const float over = centre.y + halfPixels - *ceiling_;
  return over > 0.0f ? position - up * (over / halfPixels * halfHeight) : position;
}

glm::vec3 CountLabel::KeptOnScreen(const engine::Camera& camera, glm::vec3 position, float halfWidth) {
  // At the steering limit the car runs along the screen's edge: the label
  // slides inwards along the camera's right rather than leave the screen.
  const glm::vec3 right = camera.GetTransform().Rotation() * glm::vec3(1, 0, 0);
  const glm::vec3 centre = camera.WorldToScreenPoint(position);
  if (centre.z <= 0.0f || halfWidth <= 0.0f) return position;
  const float halfPixels = camera.WorldToScreenPoint(position + right * halfWidth).x - centre.x;
  const float margin = kScreenMargin * engine::Screen::Size().x;
  const float lo = halfPixels + margin, hi = engine::Screen::Size().x - halfPixels - margin;
  if (halfPixels <= 0.0f || lo > hi) return position;
  const float x = std::clamp(centre.x, lo, hi);
  return position + right * ((x - centre.x) / halfPixels * halfWidth);
}
