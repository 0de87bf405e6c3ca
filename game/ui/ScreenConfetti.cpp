/*
 * Simulates a fixed pool of paper bits in canvas units measured from the middle of the screen.
 * Init makes the hidden pieces, Burst launches idle ones, and Update moves them until they drop
 * below the bottom edge and return to the pool. The flying_ count must match the flags on the
 * pieces, because Update does nothing once it reaches zero.
 */
#include "game/ui/ScreenConfetti.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/ui/WidgetMaking.h"

namespace {

constexpr glm::vec4 kColours[] = {{1.0f, 0.42f, 0.24f, 1}, {0.25f, 0.78f, 1.0f, 1}, {0.45f, 0.9f, 0.35f, 1},
                                  {1.0f, 0.84f, 0.2f, 1},  {0.95f, 0.4f, 0.8f, 1},  {1.0f, 1.0f, 1.0f, 1}};
constexpr glm::vec4 kGolds[] = {{1.0f, 0.84f, 0.2f, 1}, {1.0f, 0.72f, 0.1f, 1}, {1.0f, 0.95f, 0.6f, 1}};
constexpr float kGravity = -900.0f;      // canvas units per second²
// Per second; against kGravity it levels the fall off near 900 / 1.6, about 560 units per second.
constexpr float kDrag = 1.6f;            // paper slows quickly and then sails
constexpr float kCannonsApart = 420.0f;  // canvas units either side of the middle, at most

}  // namespace

void ScreenConfetti::Init() {
  const engine::Sprite paper = engine::Sprite::Load("Sprite/White");
  for (int i = 0; i < kPieces; ++i) {
    Piece& p = pieces_[static_cast<size_t>(i)];
    p.image = &MakeImage(GetTransform(), "Bit" + std::to_string(i), {16, 26}, paper);
    p.rect = p.image->Object().GetComponent<engine::RectTransform>();
    p.image->Object().SetActive(false);
  }
}

// Bits already in the air are left alone, so bursts add up; whatever exceeds the idle pieces is
// dropped.
void ScreenConfetti::Burst(int count, bool gold) {
  const auto* own = Object().GetComponent<engine::RectTransform>();
  const glm::vec2 size = own ? own->Size() : glm::vec2(720, 1280);
  for (Piece& p : pieces_) {
    if (count <= 0) break;
    if (p.flying) continue;
    --count;
    p.flying = true;
    ++flying_;
    // From two cannons beside the panel (at a portrait screen's edges, inside a wide one's),
    // towards the middle and up.
    const float side = random_.Range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
    // On a 720 wide canvas the cannons stand at ±360, the edges; at 1600 wide the cap holds them
    // at ±420.
    p.position = {side * std::min(size.x * 0.5f, kCannonsApart), size.y * random_.Range(0.05f, 0.2f)};
    p.velocity = {-side * random_.Range(250.0f, 900.0f), random_.Range(300.0f, 950.0f)};
    p.angle = random_.Range(0.0f, 6.283f);
    p.spin = random_.Range(-9.0f, 9.0f);
    p.flutter = random_.Range(0.0f, 6.283f);
    // These must match the lengths of kGolds and kColours, as the pick indexes them directly.
    const int n = gold ? 3 : 6;
    // Truncation gives 0 to n - 1; the 0.001 keeps even the top of the range below n.
    const int pick = static_cast<int>(random_.Range(0.0f, static_cast<float>(n) - 0.001f));
    p.image->SetColor(gold ? kGolds[pick] : kColours[pick]);
    const float s = random_.Range(0.7f, 1.3f);
    p.rect->SetSizeDelta({16.0f * s, 26.0f * s});
    p.image->Object().SetActive(true);
  }
}

void ScreenConfetti::Stop() {
  for (Piece& p : pieces_)
    if (p.flying) {
      p.flying = false;
      p.image->Object().SetActive(false);
    }
  flying_ = 0;
}

void ScreenConfetti::Update() {
  if (flying_ == 0) return;
  const float dt = engine::Time::DeltaTime();
  const auto* own = Object().GetComponent<engine::RectTransform>();
  // The extra 40 units let a bit leave the view entirely before it is hidden.
  const float bottom = -(own ? own->Size().y : 1280.0f) * 0.5f - 40.0f;
  for (Piece& p : pieces_) {
    if (!p.flying) continue;
    p.velocity.y += kGravity * dt;
    // The exponential makes the slowing independent of frame rate: two half steps multiply to one
    // whole step.
    p.velocity *= std::exp(-kDrag * dt);
    p.flutter += 5.0f * dt;
    // The sway is added to the position and not to the velocity, so drag never damps it.
    p.position += (p.velocity + glm::vec2(60.0f * std::sin(p.flutter), 0.0f)) * dt;
    p.angle += p.spin * dt;
    p.rect->SetAnchoredPosition(p.position);
    // The bit turns over as it falls: its width swings through edge-on.
    p.image->GetTransform().SetLocalRotation(glm::angleAxis(p.angle, glm::vec3(0, 0, 1)));
    p.image->GetTransform().SetLocalScale(glm::vec3(std::cos(p.flutter), 1.0f, 1.0f));
    if (p.position.y < bottom) {
      p.flying = false;
      --flying_;
      p.image->Object().SetActive(false);
    }
  }
}
