/*
 * Simulates particles on the CPU in a pool whose size is fixed by Configure. Play only sets flags
 * and clocks; the next Simulate, normally reached through Update, moves the living particles, then
 * emits the pending burst and whatever the rate has earned. Emit places new particles in world
 * space from the object's transform at that moment and drops those that don't fit. Colour and size
 * are not stored per step but worked out from a particle's age by ColorOf and SizeOf.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/LooksShown.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Effects draw from their own generator so that how many particles fly never
// shifts the game's seeded random numbers; the seeds follow creation order,
// so a seeded run looks the same every time.
std::uint64_t NextEffectSeed() {
  // The step is odd, so the sum takes 2^64 - 1 calls to reach zero, the one state from which
  // xorshift never gets away.
  static std::uint64_t counter = 0x9E3779B97F4A7C15ull;
  counter += 0x9E3779B97F4A7C15ull;
  return counter;
}

glm::vec4 Gradient(const std::vector<glm::vec4>& stops, float t) {
  if (stops.empty()) return glm::vec4(1.0f);
  if (stops.size() == 1) return stops[0];
  const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
  // The cap keeps i + 1 in range at the very end. With three stops, t = 0.75 gives 1.5 and blends
  // stops 1 and 2 half and half; t = 1 gives 2, i stays 1 and the weight 1 yields the last stop.
  const size_t i = std::min(static_cast<size_t>(scaled), stops.size() - 2);
  return glm::mix(stops[i], stops[i + 1], scaled - static_cast<float>(i));
}

// Any unit vector perpendicular to `v`.
glm::vec3 Perpendicular(glm::vec3 v) {
  // A vector close to the x axis would give a cross product near zero, so y is used for those.
  glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

ParticleEffect::ParticleEffect() : randomState_(NextEffectSeed()) { Configure(settings_); }

void ParticleEffect::Configure(const ParticleSettings& settings) {
  settings_ = settings;
  const float longest = std::max(settings.lifetime.x, settings.lifetime.y);
  // The most that can be alive at once from `rate`, plus one for rounding. With rate 20, lifetimes
  // up to 1.5 and a burst of 10, that is 31, and the pool gets 2 * 10 + 31 = 51 places.
  const int continuous = static_cast<int>(std::ceil(settings.rate * longest)) + 1;
  // A replayed burst can overlap the previous one still in the air.
  const int needed = std::max(1, 2 * settings.burst + continuous);
  // Living particles are lost here. The old storage is given up first because reserve never
  // shrinks, and Emit takes the capacity as its limit.
  particles_.clear();
  particles_.shrink_to_fit();
  particles_.reserve(static_cast<size_t>(needed));
}

float ParticleEffect::RandomRange(float a, float b) {
  // xorshift64*: small, fast, good enough for looks.
  randomState_ ^= randomState_ >> 12;
  randomState_ ^= randomState_ << 25;
  randomState_ ^= randomState_ >> 27;
  // The top 24 bits fit a float exactly, so `unit` runs from 0 up to but not including 1.
  const std::uint64_t bits = (randomState_ * 0x2545F4914F6CDD1Dull) >> 40;
  const float unit = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return a + (b - a) * unit;
}

void ParticleEffect::Play() {
  playing_ = true;
  emitting_ = true;
  // The burst waits for the next Simulate, so calling Play twice before it still gives one burst.
  burstPending_ = settings_.burst > 0;
  emitClock_ = 0.0f;
  emitDebt_ = 0.0f;
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  burstPending_ = false;
  if (clear) particles_.clear();
}

void ParticleEffect::Start() {
  if (settings_.playOnStart) Play();
}

void ParticleEffect::Update() {
  // Particles are looks only: unseen, they are not worth moving.
  if (LooksShown()) Simulate(Time::DeltaTime());
}

void ParticleEffect::Emit(int count) {
  const Transform& t = GetTransform();
  const glm::mat4 world = t.LocalToWorld();
  const glm::vec3 axis = glm::normalize(glm::mat3(world) * settings_.direction);
  const glm::vec3 side = Perpendicular(axis);
  const glm::vec3 up = glm::cross(axis, side);
  const float cosSpread = std::cos(glm::radians(std::clamp(settings_.spread, 0.0f, 180.0f)));
  const int room = static_cast<int>(particles_.capacity() - particles_.size());
  count = std::min(count, room);  // a full pool drops new particles rather than growing in the frame
  for (int i = 0; i < count; ++i) {
    // Uniform over the cone's spherical cap.
    const float cosTheta = RandomRange(cosSpread, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = RandomRange(0.0f, glm::two_pi<float>());
    const glm::vec3 dir = axis * cosTheta + (side * std::cos(phi) + up * std::sin(phi)) * sinTheta;
    const glm::vec3 offset{RandomRange(-0.5f, 0.5f) * settings_.area.x, RandomRange(-0.5f, 0.5f) * settings_.area.y,
                           RandomRange(-0.5f, 0.5f) * settings_.area.z};
    Particle p;
    p.position = glm::vec3(world * glm::vec4(offset, 1.0f));
    p.velocity = dir * RandomRange(settings_.speed);
    // The cap catches a product that rounds up to the number of colours. With no colours size() -
    // 1 wraps round, but then the pick is not used.
    const size_t pick = std::min(static_cast<size_t>(RandomRange(0.0f, static_cast<float>(settings_.colors.size()))),
                                 settings_.colors.size() - 1);
    p.color = settings_.colors.empty() ? glm::vec4(1.0f) : settings_.colors[pick];
    p.age = 0.0f;
    // Kept above zero because ColorOf and SizeOf divide by it.
    p.lifetime = std::max(1e-3f, RandomRange(settings_.lifetime));
    p.rotation = RandomRange(0.0f, glm::two_pi<float>());
    p.spin = glm::radians(RandomRange(-settings_.spin, settings_.spin));
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so removal is cheap but order is not kept. `i` stays put,
      // since the one moved in has yet to be advanced.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= settings_.gravity * dt;
    // Clamped so that strong drag in a long step stops a particle instead of turning it back: drag
    // 3 over 0.5 s would give a factor of -0.5.
    p.velocity *= std::max(0.0f, 1.0f - settings_.drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (!emitting_) return;
  if (burstPending_) {
    burstPending_ = false;
    Emit(settings_.burst);
  }
  // Emission over the part of this frame that lies inside the cycle.
  const float before = emitClock_;
  emitClock_ += dt;
  // With duration 1, a clock at 0.9 and a step of 0.3, only the last 0.1 s counts.
  const float inside = std::max(0.0f, std::min(emitClock_, settings_.duration) - before);
  emitDebt_ += settings_.rate * inside;
  // Whole particles are emitted and the fraction is kept: at rate 20 and steps of 0.016 s the debt
  // grows by 0.32, so the fourth step reaches 1.28, emits one and keeps 0.28.
  const int due = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(due);
  Emit(due);
  if (emitClock_ >= settings_.duration) {
    if (settings_.loop) {
      emitClock_ = 0.0f;
      burstPending_ = settings_.burst > 0;
    } else {
      // `playing_` stays set, so IsPlaying holds until the last particle has died.
      emitting_ = false;
    }
  }
}

glm::vec4 ParticleEffect::ColorOf(const Particle& p) const {
  return p.color * Gradient(settings_.colorOverLife, p.age / p.lifetime);
}

float ParticleEffect::SizeOf(const Particle& p) const {
  return glm::mix(settings_.size.x, settings_.size.y, p.age / p.lifetime);
}

}  // namespace engine
