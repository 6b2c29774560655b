// The quadratic Bezier leg curve shared by the figures and the spike enemies: point count,
// ends on hip and foot, the knee side for each facing, and the zero-length knee.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/player/player_legs.h"

using engine::Vec3;
namespace LegCurve = game::LegCurve;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(LegCurve, HasOnePointMoreThanSegmentsFromHipToFoot) {
  const Vec3 hip{0.15f, 0.5f, 0};
  const Vec3 foot{0.4f, 0.1f, 0};
  for (int n : {1, 2, 10, 17}) {
    SCOPED_TRACE(n);
    const auto points = LegCurve::GetFacingQuadCurve(hip, foot, true, 0.2f, n);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(points.front(), hip);
    EXPECT_EQ(points.back(), foot);
  }
}

TEST(LegCurve, BezierPointIsTheQuadraticBlend) {
  const Vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{2, 0, 0};
  ExpectNear(LegCurve::CalculateQuadraticBeizerPoint(0.5f, p0, p1, p2), {1, 1, 0});
  ExpectNear(LegCurve::CalculateQuadraticBeizerPoint(0.25f, p0, p1, p2), {0.5f, 0.75f, 0});
}

// For a leg hanging straight down the knee points toward the facing side; for a leg
// reaching forward it bends the other way round (the normal turns with the leg).
TEST(LegCurve, KneeBendsTowardTheFacingSide) {
  struct Case {
    Vec3 hip, foot;
    bool facingRight;
    float kneeX, kneeY;  // expected control point
  };
  const Case cases[] = {
      {{0, 1, 0}, {0, 0, 0}, true, 0.2f, 0.5f},    // hanging, facing right: knee to +x
      {{0, 1, 0}, {0, 0, 0}, false, -0.2f, 0.5f},  // hanging, facing left: knee to -x
      {{0, 0, 0}, {1, 0, 0}, true, 0.5f, 0.2f},    // reaching right: D = +x, N = +y
      {{0, 0, 0}, {1, 0, 0}, false, 0.5f, -0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facingRight " << c.facingRight << " foot.x " << c.foot.x);
    // With two segments the middle point is halfway between hip/foot midpoint and knee.
    const auto points = LegCurve::GetFacingQuadCurve(c.hip, c.foot, c.facingRight, 0.2f, 2);
    const Vec3 mid = (c.hip + c.foot) / 2.0f;
    ExpectNear(points[1], mid * 0.5f + Vec3{c.kneeX, c.kneeY, 0} * 0.5f);
  }
}

TEST(LegCurve, SpikeEnemyNormalIsTheCounterClockwiseTurn) {
  ExpectNear(LegCurve::KneeNormal({0, 1, 0}, {0, 0, 0}, true), {1, 0, 0});
  ExpectNear(LegCurve::KneeNormal({0, 0, 0}, {0, 3, 0}, true), {-1, 0, 0});
}

TEST(LegCurve, FootOnTheHipGivesAStraightFiniteLine) {
  const Vec3 hip{0.3f, 0.4f, 0};
  EXPECT_EQ(LegCurve::KneeNormal(hip, hip, true), Vec3{});
  EXPECT_EQ(LegCurve::KneeNormal(hip, hip + Vec3{0.000001f, 0, 0}, false), Vec3{});
  for (const Vec3& p : LegCurve::GetFacingQuadCurve(hip, hip, false, 0.5f, 10)) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    ExpectNear(p, hip);
  }
}

// Writing the curve into a line in place gives the very floats of the blend at i / segments
// and the foot itself last; a line with fewer points takes the first ones, and a longer
// line keeps its extra points.
TEST(LegCurve, WrittenIntoALineBitForBitAsListed) {
  engine::Runtime rt;
  auto* line = engine::GameObject::Create("Leg")->AddComponent<engine::LineRenderer>();
  const Vec3 hip{0.15f, 0.5f, 0}, foot{0.43f, 0.07f, 0};
  const Vec3 normal = LegCurve::KneeNormal(hip, foot, true);
  const Vec3 knee = hip + (foot - hip) / 2.0f + normal * 0.2f;
  const Vec3 untouched{9, 9, 9};
  for (int segments : {1, 3, 10}) {
    for (int count : {segments - 1, segments + 1, segments + 3}) {
      SCOPED_TRACE(testing::Message() << segments << " segments, " << count << " points");
      line->SetPositionCount(count);
      for (int i = 0; i < count; ++i) line->SetPosition(i, untouched);
      LegCurve::WriteQuadCurve(*line, hip, foot, normal, 0.2f, segments);
      const auto listed = LegCurve::GetQuadCurve(hip, foot, normal, 0.2f, segments);
      ASSERT_EQ(listed.size(), static_cast<std::size_t>(segments + 1));
      for (int i = 0; i < count; ++i) {
        const Vec3 want = i > segments    ? untouched
                          : i == segments ? foot
                                          : LegCurve::CalculateQuadraticBeizerPoint(
                                                static_cast<float>(i) / static_cast<float>(segments), hip, knee, foot);
        EXPECT_EQ(line->GetPosition(i), want) << "point " << i;
        if (i <= segments) {
          EXPECT_EQ(listed[static_cast<std::size_t>(i)], want) << "listed point " << i;
        }
      }
    }
  }
}
