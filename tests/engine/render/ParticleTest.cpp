/*
 * Runs particle effects through fixed time steps without a renderer and checks how many particles
 * live, how they move and how they fade. The fixture creates and configures an effect; a test then
 * calls Play and runs at least one frame, because particles appear in the update and not in Play
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEffect.h"

using namespace engine;

namespace {

// At 0.02 s per frame the times used below are whole numbers of frames: 0.5 s is 25.
constexpr float kDt = 1.0f / 50.0f;

class Particles : public ::testing::Test {
 protected:
  ParticleEffect& Effect(const ParticleSettings& settings, glm::vec3 at = {0, 0, 0}) {
    auto& o = scene.CreateObject("Fx");
    o.GetTransform().SetLocalPosition(at);
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.Configure(settings);
    return fx;
  }
  Scene scene;
  // Declared after the scene, because members are built in order and the loop is constructed from
  // it.
  FrameLoop loop{scene};
};

ParticleSettings Burst(int count, float lifetime) {
  ParticleSettings s;
  s.burst = count;
  // Both components get the same value, so all particles of the burst die at the same age.
  s.lifetime = glm::vec2(lifetime);
  return s;
}

}  // namespace

TEST_F(Particles, ABurstEmitsItsCountAtTheNextUpdateAndDiesAfterItsLifetime) {
  ParticleEffect& fx = Effect(Burst(40, 0.5f));
  fx.Play();
  EXPECT_EQ(fx.ParticleCount(), 0) << "emission waits for the update, at the pose the object has then";
  loop.RunFrame(kDt);
  EXPECT_EQ(fx.ParticleCount(), 40);
  EXPECT_TRUE(fx.IsPlaying());
  // This runs 23 more frames, 24 in all, which is 0.48 s. The two frames after it pass the
  // lifetime of 0.5 s.
  loop.RunSeconds(0.5f - 2 * kDt, kDt);
  EXPECT_EQ(fx.ParticleCount(), 40) << "still alive just before their lifetime";
  loop.RunFrames(2, kDt);
  EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(Particles, ContinuousEmissionFollowsTheRateForTheDuration) {
  ParticleSettings s;
  s.rate = 20;
  s.duration = 1.0f;
  // The lifetime is longer than the test, so no particle dies and the count equals the number
  // emitted: 20 × 0.5 = 10, then 20 × 1 = 20.
  s.lifetime = glm::vec2(10.0f);
  ParticleEffect& fx = Effect(s);
  fx.Play();
  loop.RunSeconds(0.5f, kDt);
  EXPECT_EQ(fx.ParticleCount(), 10);
  loop.RunSeconds(1.0f, kDt);
  EXPECT_EQ(fx.ParticleCount(), 20) << "emission stops after the duration";
  EXPECT_FALSE(fx.IsEmitting());
  EXPECT_TRUE(fx.IsPlaying()) << "particles still alive";
}

TEST_F(Particles, ParticlesStayInTheWorldWhenTheEmitterMovesAndFallWithGravity) {
  ParticleSettings s = Burst(5, 5.0f);
  s.speed = glm::vec2(0.0f);
  s.gravity = 10.0f;
  ParticleEffect& fx = Effect(s, {3, 4, 5});
  fx.Play();
  loop.RunFrame(kDt);
  // The emitter moves after the burst was emitted, so particles tied to it would land at x = 100
  // instead of staying at 3.
  fx.GetTransform().SetPosition({100, 0, 0});
  loop.RunSeconds(1.0f, kDt);
  for (const auto& p : fx.Particles()) {
    EXPECT_FLOAT_EQ(p.position.x, 3);
    EXPECT_FLOAT_EQ(p.position.z, 5);
    EXPECT_NEAR(p.velocity.y, -10.0f, 1e-3f);
    EXPECT_LT(p.position.y, 4 - 4.5f);  // about g·t²/2 below the start
  }
}

TEST_F(Particles, StopEndsEmissionAndCanClearAndReplayDoesNotGrowThePool) {
  ParticleEffect& fx = Effect(Burst(30, 2.0f));
  const int capacity = fx.Capacity();
  fx.Play();
  loop.RunFrame(kDt);
  fx.Stop();
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.ParticleCount(), 30) << "stop without clearing leaves them flying";
  // Five replays ask for 150 more particles. Six frames are far shorter than the lifetime of 2 s,
  // so no old ones die to make room.
  for (int i = 0; i < 5; ++i) {
    fx.Play();
    loop.RunFrame(kDt);
  }
  EXPECT_LE(fx.ParticleCount(), capacity) << "a full pool drops new particles";
  EXPECT_EQ(fx.Capacity(), capacity);
  fx.Stop(true);
  EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(Particles, ColourAndSizeFollowTheParticlesLife) {
  ParticleSettings s = Burst(1, 1.0f);
  s.colors = {{1, 0.5f, 0, 1}};
  s.colorOverLife = {{1, 1, 1, 1}, {1, 1, 1, 0}};
  // Size runs from 2 to 0 over the life, so 1 is expected halfway. The particle's colour is
  // multiplied by the colour over life: alpha is 1 × 0.5, and green stays at 0.5 × 1.
  s.size = {2.0f, 0.0f};
  ParticleEffect& fx = Effect(s);
  fx.Play();
  loop.RunFrame(kDt);
  // The first frame only emits; these 0.5 s then bring the particle to half of its 1 s life.
  loop.RunSeconds(0.5f, kDt);
  ASSERT_EQ(fx.ParticleCount(), 1);
  const auto& p = fx.Particles()[0];
  EXPECT_NEAR(fx.ColorOf(p).a, 0.5f, 1e-3f);
  EXPECT_EQ(fx.ColorOf(p).g, 0.5f);
  EXPECT_NEAR(fx.SizeOf(p), 1.0f, 1e-3f);
}
