#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Registered.h"

namespace engine {

/// How one particle is drawn: a soft glowing disc, a flat square (confetti)
/// or a four-pointed glint (sparkle).
enum class ParticleShape : std::uint8_t { Soft, Square, Spark };

/// What an effect emits. Units are world units and seconds; ranges are
/// [min, max] picked uniformly per particle.
struct ParticleSettings {
  /// Emitted at once by every Play().
  int burst = 0;
  /// Particles per second while emitting.
  float rate = 0.0f;
  /// Seconds of emission after Play(); with `loop` it starts over.
  float duration = 1.0f;
  bool loop = false;
  glm::vec2 lifetime{1.0f, 1.0f};
  glm::vec2 speed{1.0f, 1.0f};
  /// Local direction of emission and the cone's half-angle around it, degrees (180: every way).
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float spread = 30.0f;
  /// Local size of the box particles start in (zero: the object's position).
  glm::vec3 area{0.0f};
  /// Width in world units at birth and at death.
  glm::vec2 size{0.2f, 0.2f};
  /// Start colour, one picked per particle.
  std::vector<glm::vec4> colors{glm::vec4(1.0f)};
  /// Multiplies the start colour over the particle's life, stops evenly spaced.
  std::vector<glm::vec4> colorOverLife{glm::vec4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)};
  /// Pull along world −y, units per second squared.
  float gravity = 0.0f;
  /// Share of the velocity lost per second (air drag).
  float drag = 0.0f;
  /// Rotation speed in degrees per second, picked in [-spin, spin].
  float spin = 0.0f;
  ParticleShape shape = ParticleShape::Soft;
  /// Adds light instead of covering what is behind (glows, sparkles).
  bool additive = false;
  bool playOnStart = false;
};

/// A particle effect simulated in world space: particles keep moving where
/// they were emitted even when the object moves on. Simulates in its Update
/// while the object is active; the renderer draws every effect's particles
/// as camera-facing quads in one call.
class ParticleEffect : public Component {
 public:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 color;
    float age;
    float lifetime;
    float rotation;  // radians
    float spin;      // radians per second
  };

  ParticleEffect();

  /// Replaces the settings and sizes the particle pool for them (the only allocation).
  void Configure(const ParticleSettings& settings);
  const ParticleSettings& Settings() const { return settings_; }

  /// Starts a new emission cycle (its burst included) at the next update, at
  /// the object's pose then; particles still alive stay.
  void Play();
  /// Ends emission; `clear` also removes the particles still alive.
  void Stop(bool clear = false);
  /// From Play() until Stop() or until emission has ended and every particle died.
  bool IsPlaying() const { return emitting_ || (playing_ && !particles_.empty()); }
  bool IsEmitting() const { return emitting_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  int Capacity() const { return static_cast<int>(particles_.capacity()); }
  std::span<const Particle> Particles() const { return particles_; }

  /// Colour and width of a particle at its current age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Start() override;
  void Update() override;
  /// Advances the simulation by `dt` seconds (Update calls it with the frame time).
  void Simulate(float dt);

 private:
  void Emit(int count);
  float RandomRange(float a, float b);
  float RandomRange(glm::vec2 range) { return RandomRange(range.x, range.y); }

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  std::uint64_t randomState_;
  float emitClock_ = 0.0f;  // seconds into the current emission cycle
  float emitDebt_ = 0.0f;   // fractional particles owed by `rate`
  bool playing_ = false;
  bool emitting_ = false;
  bool burstPending_ = false;
  Registered<ParticleEffect> registered_{this};
};

}  // namespace engine
