// The body spring: leaning against the change of speed, swinging back with a shrinking
// amplitude after the player lets go, half the tilt in the air, upright when not steered.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "test_legs_fixture.h"

using namespace legs_test;

namespace {

struct SpringRig : Rig {
  explicit SpringRig(float bounciness = 0.5f, float tolerance = 0.1f)
      : Rig(QuoltPlayerData::BodyScales::Normal, Make(bounciness, tolerance)) {}
  static Figure Make(float bounciness, float tolerance) {
    Figure f = TestFigure();
    // springForce 4 per second, rotMultiplier 10 degrees at full deflection.
    f.minSpringValues = {4, bounciness, tolerance, 10};
    f.maxSpringValues = {4, bounciness, tolerance, 10};
    return f;
  }
  float Tilt() const { return pelvis->transform().rotation(); }
  // Steer to the right (speeding up) for n frames.
  void Drive(int n) {
    SetMoving(true);
    SetCurrentSpeed(2);
    Frames(n);
  }
  void Release() {
    SetMoving(false);
    SetCurrentSpeed(0);
  }
};

}  // namespace

TEST(PlayerSpring, AFigureThatNeverMovedStaysUpright) {
  SpringRig rig;
  rig.Frames(120);
  EXPECT_EQ(rig.Tilt(), 0);
  EXPECT_EQ(rig.spring->SpringValue(), 0);
}

// Speeding up to the right drives the deflection toward -1: the top leans back to -x,
// which is a positive (counter-clockwise) rotation; the tilt of a frame uses the
// deflection from before that frame.
TEST(PlayerSpring, LeansAgainstTheChangeOfSpeedOneFrameLate) {
  SpringRig rig;
  rig.Drive(2);
  EXPECT_FALSE(rig.spring->ForceIsRight());
  EXPECT_EQ(rig.spring->SpringTriggerValue(), -1);
  for (int i = 0; i < 5; ++i) {
    const float before = rig.spring->SpringValue();
    rig.Frames(1);
    EXPECT_NEAR(rig.Tilt(), -before * 10, 1e-4f);
    EXPECT_LT(rig.spring->SpringValue(), before);
  }
  EXPECT_GT(rig.Tilt(), 0);
  rig.Drive(60);
  EXPECT_EQ(rig.spring->SpringValue(), -1);  // clamped
}

TEST(PlayerSpring, EachReversalScalesTheAmplitudeByTheBounciness) {
  SpringRig rig(0.5f);
  rig.Drive(30);
  rig.Release();
  std::vector<float> triggers{rig.spring->SpringTriggerValue()};
  for (int i = 0; i < 600; ++i) {
    rig.Frames(1);
    if (rig.spring->SpringTriggerValue() != triggers.back()) triggers.push_back(rig.spring->SpringTriggerValue());
  }
  const std::vector<float> expected{-1, 0.5f, -0.25f, 0.125f, -0.0625f};
  ASSERT_EQ(triggers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(triggers[i], expected[i]);
  // Swing over: deflection reset and the body eased back upright.
  EXPECT_EQ(rig.spring->SpringValue(), 0);
  EXPECT_NEAR(rig.Tilt(), 0, 0.01f);
}

TEST(PlayerSpring, BouncinessOfOneKeepsSwingingAndFullToleranceNeverSwings) {
  SpringRig bouncy(1.0f);
  bouncy.Drive(30);
  bouncy.Release();
  float maxTiltLate = 0;
  for (int i = 0; i < 600; ++i) {
    bouncy.Frames(1);
    if (i > 500) maxTiltLate = std::max(maxTiltLate, std::fabs(bouncy.Tilt()));
  }
  EXPECT_FLOAT_EQ(std::fabs(bouncy.spring->SpringTriggerValue()), 1);
  EXPECT_GT(maxTiltLate, 9.0f);

  SpringRig stiff(0.5f, 1.0f);
  stiff.Drive(60);
  EXPECT_EQ(stiff.Tilt(), 0);
  EXPECT_EQ(stiff.spring->SpringValue(), 0);
}

TEST(PlayerSpring, InTheAirTheSameDeflectionTiltsHalfAsMuch) {
  const auto run = [](bool grounded) {
    SpringRig rig;  // one runtime at a time
    rig.SetGrounded(grounded);
    rig.Drive(8);
    return std::pair{rig.spring->SpringValue(), rig.Tilt()};
  };
  const auto [groundValue, groundTilt] = run(true);
  const auto [airValue, airTilt] = run(false);
  ASSERT_EQ(groundValue, airValue);
  ASSERT_GT(std::fabs(groundTilt), 1.0f);
  EXPECT_NEAR(airTilt, groundTilt * 0.5f, 1e-4f);
}

TEST(PlayerSpring, AFigureNotSteeredIsUprightAndKeepsItsSpringState) {
  SpringRig rig;
  rig.Drive(10);
  const float deflection = rig.spring->SpringValue();
  ASSERT_NE(rig.Tilt(), 0);
  rig.SetActive(false);
  rig.Frames(1);
  EXPECT_EQ(rig.Tilt(), 0);
  rig.Frames(20);
  EXPECT_EQ(rig.spring->SpringValue(), deflection);
  EXPECT_EQ(rig.spring->SpringTriggerValue(), -1);
}

TEST(PlayerSpring, StraighteningBlendsAFractionOfTheWayEachFrame) {
  SpringRig rig;
  rig.pelvis->transform().SetRotation(30);
  rig.Frames(1);
  // Normalised blend of the rotation toward upright with weight 1/60: just under 30 x 59/60.
  const float t = 1.0f / 60.0f;
  const float half = 15 * engine::kDeg2Rad;
  const float expected = 2 * std::atan2((1 - t) * std::sin(half), (1 - t) * std::cos(half) + t) * engine::kRad2Deg;
  EXPECT_NEAR(rig.Tilt(), expected, 1e-3f);
  EXPECT_LT(rig.Tilt(), 30);
  rig.Frames(600);
  EXPECT_NEAR(rig.Tilt(), 0, 0.01f);
}
