// Procedural legs: the leg curve, planted feet and alternating steps, the air and
// platform poses, shoes that mirror with the facing, step sounds and camera shake.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_legs_fixture.h"

using namespace legs_test;
using game::PlayerLegs;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// ---- the component ---------------------------------------------------------------------

TEST(PlayerLegs, SetupPlantsBothFeetUnderTheHipsAndSizesTheLines) {
  Rig rig;
  rig.figure->transform().SetPosition({2, 1, 0});
  rig.Setup();
  EXPECT_EQ(rig.lineR->positionCount(), 11);
  EXPECT_EQ(rig.lineL->positionCount(), 11);
  ExpectNear(rig.legs->FeetRLastWorldPos(), {2.3f, 1, 0});
  ExpectNear(rig.legs->FeetLLastWorldPos(), {1.7f, 1, 0});
  EXPECT_EQ(rig.legs->FeetRDinamicWorldPos(), rig.legs->FeetRLastWorldPos());
}

TEST(PlayerLegs, LinesEndOnTheFeetWithTheKneeOnTheFacingSide) {
  for (bool facingRight : {true, false}) {
    SCOPED_TRACE(facingRight);
    Rig rig;
    rig.SetFacingRight(facingRight);
    rig.Setup();
    rig.Frames(1);
    const float sign = facingRight ? 1.0f : -1.0f;
    // Hips at the pelvis + legHeight, +- legSeparation 0.15; feet at +-0.3, 0.
    ExpectNear(rig.lineR->GetPosition(0), {0.15f, rig.HipY(), 0});
    ExpectNear(rig.lineR->GetPosition(10), {0.3f, 0, 0});
    ExpectNear(rig.lineL->GetPosition(0), {-0.15f, rig.HipY(), 0});
    ExpectNear(rig.lineL->GetPosition(10), {-0.3f, 0, 0});
    for (auto* line : {rig.lineR, rig.lineL}) {
      const Vec3 hip = line->GetPosition(0), foot = line->GetPosition(10), mid = line->GetPosition(5);
      const float straightX = (hip.x + foot.x) / 2;
      EXPECT_GT((mid.x - straightX) * sign, 0.02f) << "knee on the wrong side";
    }
    EXPECT_FLOAT_EQ(rig.lineR->widthMultiplier, 0.15f);
    // Shoes: mirrored scale, ahead of the leg ends in the facing direction.
    EXPECT_FLOAT_EQ(rig.shoeR->transform().localScale().x, sign * 0.75f);
    EXPECT_FLOAT_EQ(rig.shoeL->transform().localScale().y, 0.75f);
    ExpectNear(rig.shoeR->transform().localPosition(), Vec3{0.3f + sign * 0.06f, 0, 0});
    ExpectNear(rig.shoeL->transform().localPosition(), Vec3{-0.3f + sign * 0.06f, 0, 0});
  }
}

TEST(PlayerLegs, StandingStillKeepsFeetPlantedWhileTheBodyMoves) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  rig.figure->transform().SetPosition({0.15f, 0, 0});  // gap of the right foot < 0.3
  rig.Frames(3);
  EXPECT_FALSE(rig.legs->LegIsMoving());
  ExpectNear(rig.legs->FeetRDinamicWorldPos(), {0.3f, 0, 0});
  ExpectNear(rig.legs->FeetLDinamicWorldPos(), {-0.3f, 0, 0});
  // The leg stretches: in local space the foot is now 0.15 to the left of where it was.
  ExpectNear(rig.lineR->GetPosition(10), {0.15f, 0, 0});
}

// Only the leg whose turn it is steps, one step at a time, and the turn alternates.
TEST(PlayerLegs, StepsAlternateStartingWithTheRightLegOneAtATime) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  rig.figure->transform().SetPosition({0.5f, 0, 0});  // both feet far behind
  rig.Frames(1);
  ASSERT_TRUE(rig.legs->LegIsMoving());
  EXPECT_EQ(rig.legs->CurrentMovingLeg(), PlayerLegs::Legs::Right);
  const Vec3 leftPlanted = rig.legs->FeetLDinamicWorldPos();
  ExpectNear(leftPlanted, {-0.3f, 0, 0});
  // Further away still: no second step while the first runs, the left foot stays.
  rig.figure->transform().SetPosition({0.9f, 0, 0});
  rig.Frames(5);
  EXPECT_EQ(rig.legs->CompletedSteps(), 0);
  EXPECT_EQ(rig.legs->FeetLDinamicWorldPos(), leftPlanted);
  rig.figure->transform().SetPosition({0.5f, 0, 0});
  rig.Frames(12);  // 0.25 s of step in all, plus the frame that ends it
  EXPECT_EQ(rig.legs->CompletedSteps(), 1);
  EXPECT_EQ(rig.legs->CurrentMovingLeg(), PlayerLegs::Legs::Left);
  // At rest (speed 0) the foot lands on its rest point, with curve(1) = 0 of lift.
  ExpectNear(rig.legs->FeetRLastWorldPos(), {0.8f, 0.1f, 0});
  EXPECT_EQ(rig.StepSounds(0.2f), 1);
  // Next frame the left foot's turn: it is far behind, so it steps now.
  rig.Frames(1);
  EXPECT_TRUE(rig.legs->LegIsMoving());
  rig.Frames(16);
  EXPECT_EQ(rig.legs->CompletedSteps(), 2);
  EXPECT_EQ(rig.legs->CurrentMovingLeg(), PlayerLegs::Legs::Right);
  ExpectNear(rig.legs->FeetLLastWorldPos(), {0.2f, 0.1f, 0});
  ExpectNear(rig.legs->FeetRLastWorldPos(), {0.8f, 0.1f, 0});
}

// The right foot lags far behind, but it is the left foot's turn and that one is close.
TEST(PlayerLegs, OnlyTheLegWhoseTurnItIsCanStartAStep) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  rig.figure->transform().SetPosition({0.5f, 0, 0});
  rig.Frames(1);  // the right foot steps toward x = 0.8
  rig.figure->transform().SetPosition({0, 0, 0});
  rig.Frames(20);
  ASSERT_EQ(rig.legs->CompletedSteps(), 1);
  ASSERT_EQ(rig.legs->CurrentMovingLeg(), PlayerLegs::Legs::Left);
  EXPECT_FALSE(rig.legs->LegIsMoving());
  ExpectNear(rig.legs->FeetRDinamicWorldPos(), {0.8f, 0.1f, 0});  // 0.5 from its rest point
  ExpectNear(rig.legs->FeetLDinamicWorldPos(), {-0.3f, 0, 0});
}

// Step length: (correctMultiplier x correctCurve(s/4) + stepForwardDistance) x min(|vx|, 1),
// halved when the player does not steer.
TEST(PlayerLegs, StepLengthFollowsSpeedAndInput) {
  struct Case {
    float vx;
    bool moving, facingRight;
    float expectedLength;
  };
  const float full = 0.5f * 0.1f + 0.3f;
  const Case cases[] = {
      {1.0f, true, true, full},        {3.0f, true, true, full},         {-2.0f, true, false, full},
      {0.5f, true, true, full * 0.5f}, {1.0f, false, true, full * 0.5f}, {0.0f, true, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vx " << c.vx << " moving " << c.moving);
    Rig rig;
    rig.SetFacingRight(c.facingRight);
    rig.SetMoving(c.moving);
    rig.SetHorizontalSpeed(c.vx);
    rig.Setup();
    rig.Frames(1);
    const float sign = c.facingRight ? 1.0f : -1.0f;
    rig.figure->transform().SetPosition({sign * 0.5f, 0, 0});
    rig.Frames(17);
    ASSERT_EQ(rig.legs->CompletedSteps(), 1);
    ExpectNear(rig.legs->FeetRLastWorldPos(), {sign * 0.5f + 0.3f + sign * c.expectedLength, 0.1f, 0});
  }
}

TEST(PlayerLegs, StepLiftsTheFootAlongTheCurve) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  rig.figure->transform().SetPosition({0.5f, 0, 0});
  float highest = 0;
  for (int i = 0; i < 16; ++i) {
    rig.Frames(1);
    highest = std::max(highest, rig.legs->FeetRDinamicWorldPos().y);
  }
  // The first step starts from the setup height 0 and ends at the rest height 0.1: at the
  // middle of the step, half of that plus the full stepHeight 0.2.
  EXPECT_NEAR(highest, 0.05f + 0.2f, 0.01f);
}

TEST(PlayerLegs, CameraShakeGrowsWithTheBodyScale) {
  struct Case {
    QuoltPlayerData::BodyScales scale;
    float k;
  };
  for (const Case& c :
       {Case{QuoltPlayerData::BodyScales::Small, 0.0f}, Case{QuoltPlayerData::BodyScales::Enormous, 0.4f}}) {
    Rig rig(c.scale);
    rig.Setup();
    rig.Frames(1);
    const int before = rig.ImpulseCount();  // the size set-up shakes too
    rig.figure->transform().SetPosition({2, 0, 0});
    rig.Frames(30);
    ASSERT_GE(rig.legs->CompletedSteps(), 1);
    EXPECT_EQ(rig.ImpulseCount() - before, rig.legs->CompletedSteps());
    ExpectNear(rig.LastImpulse(), {c.k, c.k, c.k}, 1e-6f);
  }
}

TEST(PlayerLegs, AirPoseHangsTheFeetForwardAndStartsNoStep) {
  for (bool grounded : {false, true}) {
    Rig rig;
    rig.SetFacingRight(false);
    rig.SetGrounded(grounded);
    rig.SetAlive(grounded ? false : true);  // dead on the ground also takes the air pose
    rig.Setup();
    rig.figure->transform().SetPosition({3, 2, 0});
    rig.Frames(2);
    EXPECT_FALSE(rig.legs->LegIsMoving());
    ExpectNear(rig.legs->FeetRDinamicWorldPos(), {3 + 0.3f - 0.2f, 2.1f, 0});
    ExpectNear(rig.legs->FeetLLastWorldPos(), {3 - 0.3f - 0.2f, 2.1f, 0});
  }
}

// A step begun on the ground runs to its end in the air (and passes the turn on), while
// the air pose is what is drawn.
TEST(PlayerLegs, AStepBegunOnTheGroundEndsInTheAir) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  rig.figure->transform().SetPosition({0.5f, 0, 0});
  rig.Frames(3);
  ASSERT_TRUE(rig.legs->LegIsMoving());
  rig.SetGrounded(false);
  rig.Frames(20);
  EXPECT_EQ(rig.legs->CompletedSteps(), 1);
  EXPECT_EQ(rig.legs->CurrentMovingLeg(), PlayerLegs::Legs::Left);
  EXPECT_EQ(rig.StepSounds(0.2f), 1);
  ExpectNear(rig.legs->FeetRDinamicWorldPos(), {0.5f + 0.3f + 0.2f, 0.1f, 0});
  const Vec3 foot = rig.figure->transform().InverseTransformPoint(rig.legs->FeetRDinamicWorldPos());
  ExpectNear(rig.lineR->GetPosition(10), foot);
}

TEST(PlayerLegs, StandingStillOnAPlatformSnapsTheFeetEveryFrame) {
  Rig rig;
  rig.SetPlatformGrounded(true);
  rig.Setup();
  rig.Frames(1);
  for (float x : {0.25f, 0.9f, 1.6f}) {
    rig.figure->transform().SetPosition({x, 1, 0});  // the platform carries the figure
    rig.Frames(1);
    EXPECT_FALSE(rig.legs->LegIsMoving());
    ExpectNear(rig.legs->FeetRDinamicWorldPos(), {x + 0.3f, 1, 0});
    ExpectNear(rig.legs->FeetLDinamicWorldPos(), {x - 0.3f, 1, 0});
  }
  // Walking on the platform plants and steps as on the ground.
  rig.SetMoving(true);
  rig.figure->transform().SetPosition({1.7f, 1, 0});
  rig.Frames(1);
  ExpectNear(rig.legs->FeetLDinamicWorldPos(), {1.3f, 1, 0});
  rig.figure->transform().SetPosition({2.6f, 1, 0});
  rig.Frames(1);
  EXPECT_TRUE(rig.legs->LegIsMoving());
}

TEST(PlayerLegs, DestroyHidesAndEmptiesTheLegsAndRestoreBringsThemBack) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  const Vec3 shoeBefore = rig.shoeR->transform().localPosition();
  rig.legs->DestroyLegs();
  rig.SetAlive(false);
  rig.figure->transform().SetPosition({5, 5, 0});
  rig.Frames(2);
  EXPECT_EQ(rig.lineR->positionCount(), 0);
  EXPECT_EQ(rig.lineL->positionCount(), 0);
  EXPECT_FALSE(rig.lineR->gameObject().activeSelf());
  EXPECT_FALSE(rig.shoeL->activeSelf());
  EXPECT_EQ(rig.shoeR->transform().localPosition(), shoeBefore);  // shoes are not moved while dead
  rig.SetAlive(true);
  rig.legs->RestoreLegs();
  rig.Frames(1);
  EXPECT_EQ(rig.lineR->positionCount(), 11);
  EXPECT_TRUE(rig.lineL->gameObject().activeSelf());
  EXPECT_TRUE(rig.shoeR->activeSelf());
  ExpectNear(rig.lineR->GetPosition(10),
             rig.figure->transform().InverseTransformPoint(rig.legs->FeetRDinamicWorldPos()));
}

TEST(PlayerLegs, TurningAroundFlipsShoesAndKneesButKeepsFeetPlanted) {
  Rig rig;
  rig.Setup();
  rig.Frames(1);
  const Vec3 planted = rig.legs->FeetRDinamicWorldPos();
  const float midBefore = rig.lineR->GetPosition(5).x;
  rig.SetFacingRight(false);
  rig.Frames(1);
  EXPECT_EQ(rig.legs->FeetRDinamicWorldPos(), planted);
  EXPECT_LT(rig.shoeR->transform().localScale().x, 0);
  EXPECT_LT(rig.lineR->GetPosition(5).x, midBefore);
}

// The lengths follow the body scale from the frame it changes, in either direction, and the
// figure asset.
TEST(PlayerLegs, LengthsFollowEveryChangeOfTheBodyScale) {
  Rig rig;
  rig.Setup();
  for (int scale : {1, 4, 0, 2, 2, 3, 1}) {
    SCOPED_TRACE(scale);
    rig.controller->SetCurrentBodyScale(static_cast<QuoltPlayerData::BodyScales>(scale));
    rig.Frames(1);
    const float t = static_cast<float>(scale) / 4;
    EXPECT_FLOAT_EQ(rig.lineR->widthMultiplier, 0.1f + 0.2f * t);
    EXPECT_FLOAT_EQ(rig.shoeL->transform().localScale().y, 0.5f + 1.0f * t);
    EXPECT_FLOAT_EQ(rig.legs->FeetRLocalPos().x, 0.2f + 0.4f * t);
    EXPECT_FLOAT_EQ(rig.legs->FeetLLocalPos().y, 0.05f + 0.2f * t);
    EXPECT_FLOAT_EQ(rig.lineL->GetPosition(0).x, -(0.1f + 0.2f * t));  // the hip, legSeparation
  }
  // And another figure asset in its place.
  Figure thick = TestFigure();
  thick.legsSize = {0.4f, 0.8f};
  rig.controller->data_Figure = std::make_shared<Figure>(thick);
  rig.Frames(1);
  EXPECT_FLOAT_EQ(rig.lineR->widthMultiplier, 0.5f);
}

// ---- drawn frames ----------------------------------------------------------------------

namespace {

// Writes the leg curves right after the controller's update, as if they were drawn in
// every frame at that point.
class PoseInUpdate : public engine::Behaviour {
 public:
  PlayerLegs* legs = nullptr;

 protected:
  void Update() override { legs->PoseDueLegs(); }
};

}  // namespace

// The curves are written when a frame is drawn, from what the last update found; a figure
// drawn now and then shows, on each drawn frame, the very points of one posed in every update.
// The run walks with steps, jumps, stands on a platform, turns, grows, and dies and comes back
// (the lines emptied between two updates, and made again before a draw); it also turns and
// is moved after an update, before the frame is drawn.
TEST(PlayerLegs, LegsDrawnNowAndThenMatchLegsPosedInEveryUpdate) {
  struct Drawn {
    int frame;
    std::vector<Vec3> right, left;
  };
  struct Run {
    std::vector<Drawn> drawn;
    int steps;
  };
  // One run at a time: a rig's objects live in the runtime current when it is made.
  const auto run = [](bool poseInUpdate) {
    Run out;
    Rig rig;
    if (poseInUpdate) rig.figure->AddComponent<PoseInUpdate>()->legs = rig.legs;
    rig.Setup();
    for (int frame = 0; frame < 240; ++frame) {
      const bool restores = frame == 200;
      rig.SetMoving(frame < 60 || frame > 100);
      rig.SetGrounded(frame < 40 || frame > 55);
      rig.SetPlatformGrounded(frame >= 70 && frame < 90);
      rig.SetFacingRight(frame < 110 || frame > 125);
      rig.SetHorizontalSpeed(frame < 110 ? 0.8f : -0.6f);
      if (frame == 130) rig.controller->SetCurrentBodyScale(QuoltPlayerData::BodyScales::Big);
      const float x = frame < 110 ? 0.03f * static_cast<float>(frame) : 3.3f - 0.02f * static_cast<float>(frame - 110);
      rig.figure->transform().SetPosition({x, frame >= 40 && frame <= 55 ? 0.4f : 0.0f, 0});
      if (frame == 150) {
        rig.legs->DestroyLegs();
        rig.SetAlive(false);
      }
      rig.runtime.RunFrames(1);
      // After the frame's update, before its draw: the respawn's last step, a turn, a move.
      if (restores) {
        rig.SetAlive(true);
        rig.legs->RestoreLegs();
      }
      if (frame == 108) rig.SetFacingRight(false);
      if (frame == 94) rig.figure->transform().SetPosition({x + 0.2f, 0.1f, 0});
      if (frame % 7 != 3 && !restores && frame != 201 && frame != 108 && frame != 94) continue;
      rig.runtime.PrepareDraw();
      out.drawn.push_back({frame, rig.lineR->positions(), rig.lineL->positions()});
    }
    out.steps = rig.legs->CompletedSteps();
    return out;
  };
  const Run want = run(true), got = run(false);
  EXPECT_GT(got.steps, 3);
  EXPECT_EQ(got.steps, want.steps);
  ASSERT_EQ(got.drawn.size(), want.drawn.size());
  for (size_t d = 0; d < want.drawn.size(); ++d) {
    SCOPED_TRACE("frame " + std::to_string(want.drawn[d].frame));
    for (int side = 0; side < 2; ++side) {
      const std::vector<Vec3>& w = side == 0 ? want.drawn[d].right : want.drawn[d].left;
      const std::vector<Vec3>& g = side == 0 ? got.drawn[d].right : got.drawn[d].left;
      ASSERT_EQ(g.size(), w.size()) << "side " << side;
      for (size_t i = 0; i < w.size(); ++i) ASSERT_EQ(g[i], w[i]) << "side " << side << " point " << i;
    }
  }
}
