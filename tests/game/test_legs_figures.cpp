// The shipped figures: every Figure asset under content/figures reads, and its pairs,
// curves and springs make a figure that can stand, step, land and wobble at every scale.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/resources.h"
#include "game/core/data_assets.h"

namespace {

using game::Figure;
using PV = game::QuoltPlayerData::PlayerValue;

float At(const PV& v, int scale) { return v.min + (v.max - v.min) * static_cast<float>(scale) * 0.25f; }

float Peak(const game::Curve& c) {
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, c.Evaluate(static_cast<float>(i) / 100));
  return peak;
}

}  // namespace

TEST(ShippedFigures, EveryFigureReadsAndHoldsSensibleValues) {
  engine::Resources::SetContentRoot({});
  const auto names = engine::Resources::ListNames("figures");
  ASSERT_GE(names.size(), 3u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::optional<Figure> loaded = game::LoadFigure(name);
    ASSERT_TRUE(loaded.has_value());
    const Figure& f = *loaded;
    EXPECT_EQ(f._playerColor.a, 1);

    // Lengths and durations that grow with the body: positive, larger at Enormous.
    for (const PV* v : {&f.landDelayDuration,
                        &f.jumpForce,
                        &f.changeForce,
                        &f.groundRadious,
                        &f.groundExtend,
                        &f.collisionRadius,
                        &f.figureAbsoluteHeight,
                        &f.figureWallRayDistance,
                        &f.wallBoxCollliderValue,
                        &f.figureSpeed,
                        &f.figureSize,
                        &f.figureHeight,
                        &f.forwardFeetJump,
                        &f.legSeparation,
                        &f.legsSize,
                        &f.kneeLength,
                        &f.feetMaxDistance,
                        &f.feetSeparation,
                        &f.stepHeight,
                        &f.stepSpeed,
                        &f.stepForwardDistance,
                        &f.shoesGroundSeparation,
                        &f.shoesSize,
                        &f.shoeSeparation}) {
      EXPECT_GT(v->min, 0);
      EXPECT_GT(v->max, v->min);
    }

    for (int s = 0; s <= 4; ++s) {
      SCOPED_TRACE(s);
      const float radius = At(f.collisionRadius, s);
      const float hipY = At(f.figureHeight, s) + At(f.legHeight, s);
      // Hips inside the body circle and above the feet; feet under the body.
      EXPECT_GT(hipY, At(f.shoesGroundSeparation, s) + At(f.legsSize, s));
      EXPECT_LT(hipY, 2 * radius);
      EXPECT_LT(At(f.feetSeparation, s) + At(f.shoeSeparation, s), radius);
      // A step lifts the foot less than the hip height and is quick beside a second.
      EXPECT_LT(At(f.stepHeight, s), hipY);
      EXPECT_LT(At(f.stepSpeed, s), 0.5f);
      // The gap that starts a step stays within reach of the leg.
      EXPECT_LT(At(f.feetMaxDistance, s), 2.5f * hipY);
    }

    // A step starts and ends on the ground and lifts the foot by about stepHeight.
    EXPECT_NEAR(f.stepHeightCurve.Evaluate(0), 0, 1e-4f);
    EXPECT_NEAR(f.stepHeightCurve.Evaluate(1), 0, 1e-4f);
    EXPECT_GT(Peak(f.stepHeightCurve), 0.8f);
    EXPECT_LT(Peak(f.stepHeightCurve), 1.2f);
    // The landing dip starts and ends with the pelvis at rest.
    EXPECT_NEAR(f.landCurve.Evaluate(0), 0, 1e-4f);
    EXPECT_NEAR(f.landCurve.Evaluate(1), 0, 1e-4f);
    EXPECT_GT(Peak(f.landCurve), 0.5f);
    // The step-length correction stays small beside the step itself.
    for (int s = 0; s <= 4; ++s)
      EXPECT_LT(f.correctMultiplier * f.correctCurve.Evaluate(static_cast<float>(s) / 4), At(f.stepForwardDistance, s));

    // Springs: they swing (tolerance below the full trigger) and the swing dies out.
    for (const auto* sv : {&f.minSpringValues, &f.maxSpringValues}) {
      EXPECT_GT(sv->springForce, 0);
      EXPECT_GT(sv->springBounciness, 0);
      EXPECT_LT(sv->springBounciness, 1);
      EXPECT_GT(sv->springTolerance, 0);
      EXPECT_LT(sv->springTolerance, 1);
      EXPECT_GT(sv->rotMultiplier, 0);
      EXPECT_LT(sv->rotMultiplier, 30);
    }
  }
}

TEST(ShippedFigures, FiguresDifferInColorAndProportions) {
  engine::Resources::SetContentRoot({});
  const auto names = engine::Resources::ListNames("figures");
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      const auto a = game::LoadFigure(names[i]);
      const auto b = game::LoadFigure(names[j]);
      ASSERT_TRUE(a && b);
      EXPECT_NE(a->_playerColor, b->_playerColor) << names[i] << " / " << names[j];
      EXPECT_NE(a->figureHeight, b->figureHeight) << names[i] << " / " << names[j];
      EXPECT_NE(a->legSeparation, b->legSeparation) << names[i] << " / " << names[j];
    }
}
