/*
 * Checks a random generator in two ways: exact numbers for known states and seeds, and the range
 * and spread of what it draws. The calls are static and share one state, so each test sets that
 * state before its first draw, and adding or moving a draw changes every value after it. As the
 * seeds are fixed, the statistical checks see the same numbers on each run and do not fail by
 * chance.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "engine/random/random.h"

using engine::Random;
using engine::RandomState;

TEST(Random, GeneratorMatchesTheReferenceSequence) {
  // xoshiro128** from the state {0, 1, 2, 3}, as the authors' reference code gives it.
  Random::SetState(RandomState{{0, 1, 2, 3}});
  // The first value follows from the second state word, 1: 1 × 5 = 5, rotated left by 7 bits is
  // 640, times 9 is 5760.
  const std::uint32_t expected[] = {5760, 17280, 2966400, 32451840, 2604340873u, 3891234569u, 1254043636, 216095511};
  for (std::uint32_t e : expected) EXPECT_EQ(Random::NextUInt(), e);
}

TEST(Random, SameSeedGivesTheSameSequence) {
  // Seeds and then mixes the four kinds of draw, so a kind that kept state outside the seeded one
  // could make two runs with the same seed differ.
  auto draw = [](std::uint64_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(Random::Value());
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(-3.0f, 3.0f));
      out.push_back(Random::InsideUnitSphere().z);
    }
    return out;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));

  // A saved state resumes the same sequence.
  Random::InitState(7);
  // One draw is thrown away so that the state is saved in mid-sequence, not straight after
  // seeding.
  Random::Value();
  RandomState saved = Random::State();
  float a = Random::Value();
  Random::SetState(saved);
  EXPECT_EQ(Random::Value(), a);

  // Pinned so that recorded replays keep their meaning: changing the generator or the
  // seeding (splitmix64 of the seed fills the state) breaks them, and must be deliberate.
  Random::InitState(42);
  const std::uint32_t seeded[] = {1776835114u, 4165204688u, 17111135u, 2317295270u};
  for (std::uint32_t e : seeded) EXPECT_EQ(Random::NextUInt(), e);
}

TEST(Random, IntegerRangeIsHalfOpenAndCoversEveryValue) {
  Random::InitState(3);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 1), 0);

  std::map<int, int> counts;
  const int draws = 50000;
  // Five values are possible, -2 to 2, so each is expected 10000 times, give or take 1000.
  for (int i = 0; i < draws; ++i) counts[Random::Range(-2, 3)]++;
  ASSERT_EQ(counts.size(), 5u);
  EXPECT_EQ(counts.begin()->first, -2);
  EXPECT_EQ(counts.rbegin()->first, 2);
  for (auto [value, n] : counts) EXPECT_NEAR(n, draws / 5, draws / 50) << value;

  // The widest span does not overflow.
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    // The span is 2^32 - 1, too large for an int, so subtracting the bounds as ints would
    // overflow.
    int v = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatsStayInsideTheirClosedRange) {
  Random::InitState(11);
  double sum = 0;
  float lo = 1, hi = 0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    // Exactly 1 is allowed, unlike the upper bound of the integer range.
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
    float r = Random::Range(0.1f, 0.7f);
    ASSERT_GE(r, 0.1f);
    ASSERT_LE(r, 0.7f);
  }
  EXPECT_NEAR(sum / draws, 0.5, 0.01);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  // With the bounds reversed, the result need only lie between them.
  float swapped = Random::Range(1.0f, -1.0f);
  EXPECT_GE(swapped, -1.0f);
  EXPECT_LE(swapped, 1.0f);
}

TEST(Random, InsideUnitSphereFillsTheBall) {
  Random::InitState(5);
  // The sum starts from a default Vec3, so the check relies on that being zero.
  engine::Vec3 mean;
  int nearSurface = 0, nearCentre = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    engine::Vec3 p = Random::InsideUnitSphere();
    float r = p.magnitude();
    // The small allowance is for rounding when the length is computed.
    ASSERT_LE(r, 1.0f + 1e-6f);
    // Volume grows with the cube of the radius: 1 - 0.9³ = 0.271 and 0.5³ = 0.125. A radius drawn
    // evenly would give 0.1 and 0.5 instead.
    nearSurface += r > 0.9f;
    nearCentre += r < 0.5f;
    mean += p;
  }
  mean = mean / static_cast<float>(draws);
  EXPECT_NEAR(mean.x, 0, 0.02);
  EXPECT_NEAR(mean.y, 0, 0.02);
  EXPECT_NEAR(mean.z, 0, 0.02);
  // Uniform in volume: 27.1 % of points lie beyond radius 0.9, 12.5 % within 0.5.
  EXPECT_NEAR(nearSurface / double(draws), 0.271, 0.02);
  EXPECT_NEAR(nearCentre / double(draws), 0.125, 0.02);
}
