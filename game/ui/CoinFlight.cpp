/*
 * Flies a burst of coin images along curved paths to one target and reports the first and the last
 * landing. Init makes a fixed pool of hidden images and must run before Fly, which gives each coin
 * a start, a bend and a delay. Update then moves the coins frame by frame until `flying_` is back
 * to 0. The target and the callbacks are shared by the whole burst, so a new Fly replaces a burst
 * still in the air.
 */
#include "game/ui/CoinFlight.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/WidgetMaking.h"

namespace {
constexpr float kCoinSize = 64.0f;
}

void CoinFlight::Init(const engine::Sprite& coin) {
  for (int i = 0; i < kCoins; ++i) {
    Coin& c = coins_[static_cast<size_t>(i)];
    c.image = &MakeImage(GetTransform(), "Coin" + std::to_string(i), {kCoinSize, kCoinSize}, coin);
    c.rect = c.image->Object().GetComponent<engine::RectTransform>();
    c.image->Object().SetActive(false);
  }
}

void CoinFlight::Fly(glm::vec2 from, glm::vec2 to, int count, std::function<void()> onFirstLanding,
                     std::function<void()> onLastLanding) {
  onFirstLanding_ = std::move(onFirstLanding);
  onLastLanding_ = std::move(onLastLanding);
  to_ = to;
  landed_ = false;
  flying_ = 0;
  // At least one coin flies even for a count of 0, so the landing callbacks still get their turn;
  // more than the pool holds is cut to kCoins.
  count = std::clamp(count, 1, kCoins);
  for (int i = 0; i < kCoins; ++i) {
    Coin& c = coins_[static_cast<size_t>(i)];
    c.flying = i < count;
    c.image->Object().SetActive(false);
    if (!c.flying) continue;
    ++flying_;
    // Each coin leaves from a little cloud around the button and swings out to one side on its way.
    c.from = from + glm::vec2(random_.Range(-90.0f, 90.0f), random_.Range(-30.0f, 30.0f));
    const glm::vec2 along = to - c.from;
    // (-y, x) is `along` turned by a quarter, so the bend grows with the distance. For a path of
    // (0, 400) it is up to 140 to either side, plus a lift of 40 to 160.
    c.bend =
        glm::vec2(-along.y, along.x) * random_.Range(-0.35f, 0.35f) + glm::vec2(0.0f, random_.Range(40.0f, 160.0f));
    c.wait = kStagger * static_cast<float>(i);
    c.time = 0.0f;
  }
}

void CoinFlight::Update() {
  if (flying_ == 0) return;
  const float dt = engine::Time::DeltaTime();
  for (Coin& c : coins_) {
    if (!c.flying) continue;
    // Coin 0 has no wait and moves on the first update. A coin whose wait runs out in this frame
    // starts in the next one.
    if (c.wait > 0.0f) {
      c.wait -= dt;
      continue;
    }
    if (!c.image->Object().ActiveSelf()) c.image->Object().SetActive(true);
    c.time += dt;
    const float p = std::min(c.time / kFlightSeconds, 1.0f);
    const float e = engine::EaseValue(engine::Ease::InOutQuad, p);
    // A quadratic arc: start, the bent middle, the balance.
    const glm::vec2 mid = (c.from + to_) * 0.5f + c.bend;
    // The weights add up to 1: at e = 0.5 they are 0.25, 0.5 and 0.25, so the coin swings out by
    // half of `bend`. At e = 1 only `to_` is left and the coin ends exactly on it.
    const glm::vec2 at = (1 - e) * (1 - e) * c.from + 2 * (1 - e) * e * mid + e * e * to_;
    c.rect->SetAnchoredPosition(at);
    // Shrinks from 1.15 at the start to 0.7 on landing.
    const float s = 1.15f - 0.45f * e;
    c.image->GetTransform().SetLocalScale(glm::vec3(s, s, 1.0f));
    if (p < 1.0f) continue;
    c.flying = false;
    c.image->Object().SetActive(false);
    // Counted down before the callbacks, so the last coin sees 0 below. With a single coin both
    // callbacks run in the same frame, the first landing before the last.
    --flying_;
    if (!landed_) {
      landed_ = true;
      if (onFirstLanding_) onFirstLanding_();
    }
    if (flying_ == 0 && onLastLanding_) onLastLanding_();
  }
}
