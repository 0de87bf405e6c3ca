/*
 * Scales its object each frame along a cosine that starts at 1, peaks at 1 + amount mid-period and
 * returns.
 */
#include "game/ui/IdlePulse.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void IdlePulse::Update() {
  time_ = std::fmod(time_ + engine::Time::DeltaTime(), period);
  const float s = 1.0f + amount * (0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * time_ / period));
  GetTransform().SetLocalScale(glm::vec3(s, s, 1.0f));
}
