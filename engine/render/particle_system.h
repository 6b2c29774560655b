#pragma once
// Particle effects: bursts and continuous emission, simulated once a frame,
// drawn as tinted sprites. Every system has its own small random generator
// seeded from the runtime's seed, so runs repeat exactly.
#include <cstdint>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a range
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
};

struct Particle {
  Vec3 position;  // world, or local when not simulated in world space
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  float rotation = 0;  // degrees
  float spin = 0;      // degrees per second
  Color color = Color::White();
};

class ParticleSystem : public Behaviour, public Drawable {
 public:
  // Main.
  float duration = 1;  // one cycle, seconds
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startLifetime{1.0f};
  FloatRange startSpeed{2.0f};
  FloatRange startSize{0.2f};
  FloatRange startRotation{0.0f};
  FloatRange startSpin{0.0f};
  Color startColor = Color::White();
  Color startColorAlt = Color::White();  // each particle picks between the two
  float gravityModifier = 0;             // × 9.81 downward
  float drag = 0;                        // fraction of speed lost per second
  int maxParticles = 500;
  bool simulateInWorldSpace = true;
  // Emission.
  float rateOverTime = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  // Shape: from a disc of `shapeRadius`, toward `shapeAngle` degrees (90 = up,
  // turned with the object) within `shapeSpread` degrees in all.
  float shapeAngle = 90;
  float shapeSpread = 30;
  float shapeRadius = 0;
  // Over lifetime: size and colour multipliers from birth to death.
  float sizeOverLifetimeStart = 1;
  float sizeOverLifetimeEnd = 1;
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd = Color::White();
  SpriteRef sprite;              // default: a soft round spot
  std::uint32_t randomSeed = 0;  // mixed with the runtime's seed

  void Play();
  // Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  // Advances the simulation by dt (Update does this every frame).
  void Simulate(float dt);

  // Playing from Play until Stop; a system that does not loop also stops
  // once its cycle is over and its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  int totalEmitted() const { return totalEmitted_; }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return cycleTime_; }

  void DrawWorld(WorldDrawContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  float Random01();
  float Range(const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); }
  void SpawnOne();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
  std::size_t nextBurst_ = 0;
  int totalEmitted_ = 0;
  std::uint64_t rng_ = 0;
  bool seeded_ = false;
};

}  // namespace engine
