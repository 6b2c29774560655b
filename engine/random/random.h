#pragma once
// Seeded random numbers, the same sequence for the same seed on every machine and build
// (our own xoshiro128** generator; no standard-library distributions).
// One generator for the whole game, main thread only. Until InitState is called it runs
// from seed 0.
#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

struct RandomState {
  std::array<std::uint32_t, 4> s{};
  bool operator==(const RandomState&) const = default;
};

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // The generator's whole state, to pause and resume a sequence (replays).
  static RandomState State();
  // An all-zero state is not a valid state; it is replaced by the state of seed 0.
  static void SetState(const RandomState& state);

  // Uniform in [0, 1], both ends included (steps of 1 / (2^24 - 1)).
  static float Value();
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // A uniformly distributed point inside (or on) the unit sphere.
  static Vec3 InsideUnitSphere();

  // The next raw 32-bit output.
  static std::uint32_t NextUInt();
};

}  // namespace engine
