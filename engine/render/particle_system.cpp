/*
 * Emits, moves and draws particles from a generator seeded per object. Update passes the frame
 * time to Simulate, which first emits by rate and by timed bursts, then moves every particle and
 * removes the expired ones; DrawWorld turns the rest into sprites. playing_ and emitting_ are
 * separate because a finished one-shot stops emitting but counts as playing until its last
 * particle is gone. The same seed, object path, settings and time steps repeat the same effect.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  // The unsigned type stops bytes above 127 from being sign-extended into the high bits of the
  // hash.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string PathOf(const GameObject& go) {
  std::string p = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}
}  // namespace

// The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
float ParticleSystem::Random01() { return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>(1ull << 24); }

void ParticleSystem::Awake() {
  std::uint64_t seed = Runtime::TryCurrent() ? Runtime::TryCurrent()->config().seed : 1;
  // Objects with the same path get the same sequence unless their randomSeed differs.
  rng_ = seed * 0x9E3779B97F4A7C15ull ^ Fnv(PathOf(gameObject())) ^ (static_cast<std::uint64_t>(randomSeed) << 32);
  seeded_ = true;
  // Must follow the seeding, as Play can emit at once.
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (playing_ && emitting_) return;  // already running its cycle
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
  // nextBurst_ only walks forward, so the bursts have to be in time order.
  std::sort(bursts.begin(), bursts.end(),
            [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  // Bursts at time 0 go off at once.
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0) Emit(bursts[nextBurst_++].count);
}

// Without clear, particles in the air keep moving until they expire.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // Covers an Emit that comes before Awake.
  if (!seeded_) {
    rng_ = 0x1234567ull ^ randomSeed;
    seeded_ = true;
  }
  // Particles over maxParticles are dropped, not queued.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  Particle p;
  // The spread is centred: an angle of 90 with a spread of 30 gives 75 to 105 degrees.
  float angle = (shapeAngle + (Random01() - 0.5f) * shapeSpread) * kDeg2Rad;
  // The square root spreads points evenly over the disc: a quarter of them fall within half the
  // radius, which holds a quarter of the area.
  float r = shapeRadius * std::sqrt(Random01());
  float ra = Random01() * 2 * kPi;
  Vec2 localOffset{std::cos(ra) * r, std::sin(ra) * r};
  Vec2 dir{std::cos(angle), std::sin(angle)};
  float speed = Range(startSpeed);
  p.lifetime = std::max(0.01f, Range(startLifetime));
  p.size = Range(startSize);
  p.rotation = Range(startRotation);
  p.spin = Range(startSpin);
  p.color = Color::Lerp(startColor, startColorAlt, Random01());
  if (simulateInWorldSpace) {
    Vec3 w = transform().TransformPoint({localOffset.x, localOffset.y, 0});
    p.position = {w.x, w.y, 0};
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = {localOffset.x, localOffset.y, 0};
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
  ++totalEmitted_;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (!playing_ && particles_.empty()) return;  // stopped with nothing left in the air: nothing moves
  // Emission.
  if (playing_ && emitting_) {
    float prev = cycleTime_;
    cycleTime_ += dt;
    emitCarry_ += rateOverTime * dt;
    // Carries the fraction over: at 10 a second and steps of 0.016, the seventh step reaches 1.12,
    // emits one and keeps 0.12.
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    Emit(n);
    // The floor keeps the loop below finite when duration is 0.
    float cycleEnd = std::max(duration, 0.001f);
    while (true) {
      // One pass per cycle touched. With a duration of 1, going from 0.9 to 1.2 fires bursts up to
      // 1, wraps to 0.2, then fires those up to 0.2.
      float limit = std::min(cycleTime_, cycleEnd);
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time > prev - 1e-6f && bursts[nextBurst_].time <= limit)
        Emit(bursts[nextBurst_++].count);
      if (cycleTime_ < cycleEnd) break;
      if (!looping) {
        emitting_ = false;
        break;
      }
      cycleTime_ -= cycleEnd;
      prev = 0;
      nextBurst_ = 0;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0) Emit(bursts[nextBurst_++].count);
    }
  }
  // Motion.
  const Vec2 g{0, -9.81f * gravityModifier};
  // Clamped so that strong drag or a long step stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    // In local simulation gravity acts along the object's own axes, since the transform is applied
    // only when drawing.
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += Vec3{p.velocity.x * dt, p.velocity.y * dt, 0};
    p.rotation += p.spin * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  if (playing_ && !emitting_ && !looping && particles_.empty()) playing_ = false;
}

void ParticleSystem::DrawWorld(WorldDrawContext& ctx) {
  if (particles_.empty()) return;
  if (!sprite) sprite = Sprite::Named("soft_circle", 64);
  const Affine2 space = simulateInWorldSpace ? Affine2{} : transform().LocalToWorld();
  const Affine2 m = ctx.worldToScreen * space;
  const Vec2 unit = sprite->size();
  // Size sets the longer side: a 2 by 1 sprite at size 4 is drawn 4 by 2. The fallback avoids
  // dividing by 0.
  const float spriteMax = std::max(unit.x, unit.y) > 0 ? std::max(unit.x, unit.y) : 1.0f;
  for (const Particle& p : particles_) {
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    float size = p.size * mathf::LerpUnclamped(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
    if (size <= 0) continue;
    Color c = p.color * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
    // About half of one 8-bit alpha step, so nothing visible is lost.
    if (c.a <= 0.002f) continue;
    Affine2 local;
    float rad = p.rotation * kDeg2Rad;
    float k = size / spriteMax;
    local.a = std::cos(rad) * k;
    local.b = std::sin(rad) * k;
    local.c = -std::sin(rad) * k;
    local.d = std::cos(rad) * k;
    local.tx = p.position.x;
    local.ty = p.position.y;
    EmitSprite(*ctx.list, *sprite, unit, false, false, SpriteDrawMode::Simple, m * local, Rgba8::From(c));
  }
}

}  // namespace engine
