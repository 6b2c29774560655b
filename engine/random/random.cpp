/*
 * Produces the game's random numbers from one global state of four 32-bit words. A 64-bit seed is
 * spread over those words, NextUInt steps them, and the floats, integers and points are derived
 * from its outputs. The state is shared, so an extra draw anywhere shifts what later callers get.
 */
#include "engine/random/random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Moves x on through the reference, so the two calls in FromSeed give different halves of the
// state.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

RandomState FromSeed(std::uint64_t seed) {
  RandomState st;
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
  st.s = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
          static_cast<std::uint32_t>(b >> 32)};
  return st;
}

RandomState g_state = FromSeed(0);

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(std::uint64_t seed) { g_state = FromSeed(seed); }

RandomState Random::State() { return g_state; }

void Random::SetState(const RandomState& state) { g_state = state == RandomState{} ? FromSeed(0) : state; }

std::uint32_t Random::NextUInt() {
  auto& s = g_state.s;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::Value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 reaches 1 itself.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns without drawing, so an empty range does not advance the sequence.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Subtracted in 64 bits, because INT_MIN to INT_MAX would overflow an int.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: unbiased for every span.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are drawn again.
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  float v = std::lerp(min, max, Value());
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vec3 Random::InsideUnitSphere() {
  // About 52% of the cube lies in the sphere, so the number of draws varies, three per try.
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace engine
