// The shared smooth damp: one step against a hand-worked reference, the
// carried rate, the overshoot guard and the pass-through of a component whose
// target is its current value.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/smooth_damp.h"

using engine::Vec3;

namespace {

// The same step written out in double precision, one component at a time.
struct Ref {
  double out, v;
};
Ref RefStep(double cur, double target, double v, double T, double dt) {
  T = std::max(0.0001, T);
  const double w = 2.0 / T, x = w * dt, e = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
  const double change = cur - target;
  const double temp = (v + w * change) * dt;
  return {target + (change + temp) * e, (v - w * temp) * e};
}

}  // namespace

TEST(SmoothDamp, OneWalkingStepMatchesTheWorkedFormula) {
  // Walking: smoothing time 0.1 s, physics step 0.02 s, from rest toward 4 m/s.
  Vec3 rate{};
  const Vec3 out = engine::SmoothDamp({0, -3, 0}, {4, -3, 0}, rate, 0.1f, 0.02f);
  const Ref r = RefStep(0, 4, 0, 0.1, 0.02);
  EXPECT_NEAR(out.x, r.out, 1e-5);
  EXPECT_NEAR(rate.x, r.v, 1e-4);
  // x = 0.4, e = 1 / 1.49184, temp = -1.6: out = 4 + (-4 - 1.6) * e
  EXPECT_NEAR(out.x, 4.0 - 5.6 / 1.49184, 1e-4);
  // The vertical target equals the current value and the rate starts at zero: unchanged.
  EXPECT_FLOAT_EQ(out.y, -3.0f);
  EXPECT_FLOAT_EQ(rate.y, 0.0f);
}

TEST(SmoothDamp, RateIsCarriedAcrossSteps) {
  Vec3 rate{};
  Vec3 cur{};
  double rc = 0, rv = 0;
  for (int i = 0; i < 10; ++i) {
    cur = engine::SmoothDamp(cur, {4, 0, 0}, rate, 0.1f, 0.02f);
    const Ref r = RefStep(rc, 4, rv, 0.1, 0.02);
    rc = r.out;
    rv = r.v;
    ASSERT_NEAR(cur.x, rc, 1e-4) << "step " << i;
    ASSERT_NEAR(rate.x, rv, 1e-3) << "step " << i;
  }
  EXPECT_GT(cur.x, 3.0f);
  EXPECT_LT(cur.x, 4.0f);
}

TEST(SmoothDamp, OvershootIsClampedToTheTargetAndTheRateCleared) {
  // A large carried rate would carry the value past the target within one step.
  Vec3 rate{200, 0, 0};
  const Ref unguarded = RefStep(0, 1, 200, 0.1, 0.02);
  ASSERT_GT(unguarded.out, 1.0);  // the formula alone would overshoot
  const Vec3 out = engine::SmoothDamp({0, 0, 0}, {1, 0, 0}, rate, 0.1f, 0.02f);
  EXPECT_EQ(out, (Vec3{1, 0, 0}));
  EXPECT_EQ(rate, (Vec3{}));
}

TEST(SmoothDamp, GuardUsesTheDotProductOverAllComponents) {
  // x overshoots a little, y is far from its target: the dot product is negative,
  // so no clamp happens although x alone passed its target.
  Vec3 rate{60, 0, 0};
  const Vec3 out = engine::SmoothDamp({0, 0, 0}, {0.5f, 10, 0}, rate, 0.1f, 0.02f);
  const Ref rx = RefStep(0, 0.5, 60, 0.1, 0.02);
  const Ref ry = RefStep(0, 10, 0, 0.1, 0.02);
  ASSERT_GT(rx.out, 0.5);
  ASSERT_LT((0.5 * (rx.out - 0.5)) + (10 * (ry.out - 10)), 0.0);
  EXPECT_NEAR(out.x, rx.out, 1e-5);
  EXPECT_NEAR(out.y, ry.out, 1e-5);
  EXPECT_NE(rate, (Vec3{}));
}

TEST(SmoothDamp, TinySmoothingTimeIsRaisedAndStillConverges) {
  Vec3 rate{};
  const Vec3 out = engine::SmoothDamp({0, 0, 0}, {2, 0, 0}, rate, 0.0f, 0.02f);
  const Ref r = RefStep(0, 2, 0, 0.0001, 0.02);
  EXPECT_NEAR(out.x, r.out, 1e-4);
  EXPECT_TRUE(std::isfinite(rate.x));
}

TEST(SmoothDamp, ScalarAndPlaneFormsAgreeWithTheVectorForm) {
  Vec3 r3{};
  engine::Vec2 r2{};
  float r1 = 0;
  const Vec3 a = engine::SmoothDamp({1, 0, 0}, {3, 0, 0}, r3, 0.2f, 0.02f);
  const engine::Vec2 b = engine::SmoothDamp(engine::Vec2{1, 0}, engine::Vec2{3, 0}, r2, 0.2f, 0.02f);
  const float c = engine::SmoothDamp(1.0f, 3.0f, r1, 0.2f, 0.02f);
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.x, c);
  EXPECT_FLOAT_EQ(r3.x, r2.x);
  EXPECT_FLOAT_EQ(r3.x, r1);
}
