// White noise is centred on zero and stays within its voice's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"

using namespace engine;

TEST(SynthNoise, StaysWithinItsLevelAndIsCentred) {
  // At half level a correct noise voice never reaches the clamp at 1.
  AudioClip clip =
      SynthesizeClipFromText(R"({"wave":"noise","duration":0.5,"volume":0.5,"attack":0,"release":0})", "noise");
  ASSERT_FALSE(clip.empty());
  const auto& s = clip.data();
  float lo = 1, hi = -1;
  double sum = 0;
  for (float v : s) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_LE(hi, 0.5f + 1e-4f);
  EXPECT_GE(lo, -0.5f - 1e-4f);
  EXPECT_GT(hi, 0.4f);
  EXPECT_LT(lo, -0.4f);
  EXPECT_NEAR(sum / static_cast<double>(s.size()), 0.0, 0.02);
}
