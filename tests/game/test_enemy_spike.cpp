// Spike enemies: the patrol, the facing, the drawn legs and the harm they do.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "game/objects/enemy_spike.h"
#include "game/prefabs/enemy_prefabs.h"
#include "moving_objects_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::EnemyParts;
using game::EnemySpike;
using objects_test::World;

// Runs spike enemies built from the prefab in a World with a floor and checks their patrol, legs
// and contact with a figure. TestEnemy supplies fixed numbers, Enemy wraps them in
// EnemySpikeValues and instantiates the prefab, and the tests then step frames and read the
// EnemySpike and its EnemyParts. The patrol's state is read through MoveDirection: 1 to the right,
// negative to the left and 0 during a pause. Time is counted in frames at 60 per second, so the
// 0.5 s idle time is 30 frames. Legs need a PrepareDraw before their points are compared with the
// feet.
game::Enemy TestEnemy() {
  game::Enemy e;
  e.moveSpeed = 2;
  e.idleTimeAfterMove = 0.5f;
  e.legSeparation = 0.14f;
  e.legWidth = 0.07f;
  e.legHeight = 0.22f;
  e.kneeLength = 0.06f;
  e.animMoveTolerance = 0.2f;
  e.movementSmoothing = 0.1f;
  e.beizerPoints = 6;
  return e;
}

// half is the distance walked to each side of the placed point, and size scales the whole body. at
// places the root; the body then moves beneath it.
EnemySpike* Enemy(Vec3 at, float half, float size = 1) {
  game::EnemySpikeValues v;
  v.enemyValues = std::make_shared<const game::Enemy>(TestEnemy());
  v.horizontalDistance = half;
  v.sizeMultiplier = size;
  return GameObject::Instantiate(game::EnemySpikePrefab(v), at)->GetComponent<EnemySpike>();
}

// The body moves relative to a root that stays put, so the patrol limits are compared with this
// local x rather than a world position.
float LocalX(EnemySpike* e) { return e->enemyParts.get()->transform().localPosition().x; }

TEST(EnemySpike, PatrolsRightPausesTurnsAndWalksLeftOnItsStretch) {
  World w;
  w.Floor();
  EnemySpike* e = Enemy({0, 0, 0}, 2);
  EnemyParts* parts = e->enemyParts.get();
  w.Frames(2);
  game::QuoltLevel::SetGameFreezeState(true);  // it keeps walking while the game is frozen
  game::QuoltLevel::SwitchTriggerEvent(game::Quolt::ColorCubeColor::Red);
  EXPECT_TRUE(e->EnemyIsActive());
  EXPECT_FLOAT_EQ(e->MoveDirection(), 1);
  EXPECT_TRUE(parts->IsFacingRight());

  engine::Animator* anim = parts->animatorComponent.get();
  ASSERT_NE(anim, nullptr);
  w.Seconds(0.4f);
  EXPECT_TRUE(anim->GetBool("isWalking")) << "walking";
  anim->SetBool("isWalking", false);  // set from outside: the enemy sets it back on its next update
  w.Frames(1);
  EXPECT_TRUE(anim->GetBool("isWalking"));
  const size_t recorded = anim->history().size();
  w.Frames(10);
  EXPECT_EQ(anim->history().size(), recorded) << "walking on sets nothing";
  ASSERT_TRUE(w.rt.RunUntil([&] { return e->MoveDirection() == 0; }, 240));
  EXPECT_GE(LocalX(e), 2.0f);
  int pauseFrames = 0;
  w.Seconds(0.3f);
  // The 0.3 s just run are 18 frames. The loop below adds the rest one by one until the enemy
  // moves again, and its limit of 120 ends the wait if it never does.
  pauseFrames += 18;
  EXPECT_FLOAT_EQ(e->MoveDirection(), 0) << "pause at the end";
  EXPECT_FALSE(anim->GetBool("isWalking")) << "standing";
  EXPECT_GT(LocalX(e), 2.0f) << "the smoothed velocity carries it a little past the end";
  EXPECT_LT(LocalX(e), 2.4f);
  EXPECT_TRUE(parts->IsFacingRight()) << "standing keeps the facing";

  while (e->MoveDirection() == 0 && pauseFrames < 120) {
    w.Frames(1);
    ++pauseFrames;
  }
  EXPECT_NEAR(pauseFrames, 30, 2) << "the pause is idleTimeAfterMove, 0.5 s";
  w.Frames(2);
  EXPECT_FALSE(parts->IsFacingRight());
  EXPECT_LT(parts->transform().localScale().x, 0) << "the whole body is mirrored";
  EXPECT_FLOAT_EQ(parts->transform().localScale().y, 1);
  ASSERT_TRUE(w.rt.RunUntil([&] { return e->MoveDirection() == 0; }, 300));
  EXPECT_LE(LocalX(e), -2.0f);
  EXPECT_NEAR(parts->transform().position().y, 0, 0.02f) << "it walks on the floor";
  EXPECT_FLOAT_EQ(e->transform().position().x, 0) << "the root stays where it was placed";
}

TEST(EnemySpike, PlacedBeyondItsStretchStillGoesRightFirstThenTurns) {
  World w;
  w.Floor();
  EnemySpike* e = Enemy({0, 0, 0}, 1);
  // The body starts at x = 3 with the right end at 1, so the walk to the right is over as soon as
  // it is tested and goes straight into the pause. The way back from 3 to -1 takes about 2 s, well
  // inside the 300 frames allowed below.
  e->enemyParts.get()->transform().SetLocalPosition({3, 0, 0});
  w.Frames(3);
  EXPECT_FLOAT_EQ(e->MoveDirection(), 0) << "the first test of its condition already holds";
  ASSERT_TRUE(w.rt.RunUntil([&] { return e->MoveDirection() < 0; }, 60));
  ASSERT_TRUE(w.rt.RunUntil([&] { return e->MoveDirection() == 0; }, 300));
  EXPECT_LE(LocalX(e), -1.0f);
}

TEST(EnemySpike, LegsHangFromTheHipsToTheFeetWithTheGivenPointCount) {
  World w;
  w.Floor();
  EnemySpike* e = Enemy({0, 0, 0}, 1, 1.5f);
  w.Frames(3);
  w.rt.PrepareDraw();  // the legs are posed for a drawn frame
  EnemyParts* parts = e->enemyParts.get();
  const game::Enemy v = TestEnemy();
  // Hip height is the body's local position less legHeight, in the space of the parts object, so
  // the size of 1.5 does not enter.
  const Vec3 hip = parts->bodyTransform.get()->transform().localPosition() + Vec3{0, -v.legHeight, 0};
  struct Leg {
    engine::LineRenderer* line;
    GameObject* foot;
    float hipX;
  };
  for (const Leg& leg : {Leg{parts->legRLineRenderer.get(), parts->feetRTransform.get(), -v.legSeparation},
                         Leg{parts->legLLineRenderer.get(), parts->feetLTransform.get(), v.legSeparation}}) {
    ASSERT_EQ(leg.line->positionCount(), v.beizerPoints + 1);
    EXPECT_EQ(leg.line->GetPosition(0), hip + Vec3(leg.hipX, 0, 0));
    EXPECT_EQ(leg.line->GetPosition(v.beizerPoints), leg.foot->transform().localPosition());
    EXPECT_FLOAT_EQ(leg.line->widthMultiplier, v.legWidth);
    EXPECT_FLOAT_EQ(leg.foot->transform().localScale().x, 2 * v.legWidth);
  }
  EXPECT_FLOAT_EQ(parts->transform().localScale().y, 1.5f);
  EXPECT_TRUE(parts->GetComponent<engine::Animator>()->GetBool("haveSpikes"));
}

// The legs and feet are posed for a drawn frame: drawn every frame or only now and then,
// each drawn frame shows the same legs, and they reach the drawn feet.
TEST(EnemySpike, LegsDrawnNowAndThenMatchLegsDrawnEveryFrame) {
  struct Pose {
    std::vector<Vec3> legR, legL;
    Vec3 footR, footL;
    bool operator==(const Pose&) const = default;
  };
  auto run = [](bool everyFrame) {
    World w;
    w.Floor();
    EnemySpike* e = Enemy({0, 0, 0}, 1);
    EnemyParts* parts = e->enemyParts.get();
    std::vector<Pose> shown;
    for (int frame = 1; frame <= 200; ++frame) {
      w.Frames(1);
      // The second run poses the legs just on the frames it samples, 37, 74, 111, 148 and 185,
      // which gives the five poses counted below. If a pose built on the previously drawn one, the
      // two runs would drift apart.
      if (everyFrame || frame % 37 == 0) w.rt.PrepareDraw();
      if (frame % 37 != 0) continue;
      shown.push_back({parts->legRLineRenderer.get()->positions(), parts->legLLineRenderer.get()->positions(),
                       parts->feetRTransform.get()->transform().localPosition(),
                       parts->feetLTransform.get()->transform().localPosition()});
      EXPECT_EQ(shown.back().legR.back(), shown.back().footR) << "frame " << frame;
      EXPECT_EQ(shown.back().legL.back(), shown.back().footL) << "frame " << frame;
    }
    return shown;
  };
  const std::vector<Pose> every = run(true), sometimes = run(false);
  ASSERT_EQ(every.size(), 5u);
  EXPECT_TRUE(every == sometimes);
  EXPECT_FALSE(every[0] == every[1]) << "the legs move";
}

TEST(EnemySpike, LegCurveBendsTheKneeTowardPlusXAndIsStraightWhenFootMeetsHip) {
  // A leg hanging straight down: the middle point lies half the knee push toward +x.
  const auto down = EnemyParts::GetQuadCurve({0, 1, 0}, {0, 0, 0}, 0.2f, 2);
  // Two segments give three points. At t = 0.5 the weights are 0.25, 0.5 and 0.25, so a control
  // point at (0.2, 0.5) puts the middle at x = 0.1 and y = 0.25 + 0.25 = 0.5.
  ASSERT_EQ(down.size(), 3u);
  EXPECT_EQ(down[0], (Vec3{0, 1, 0}));
  EXPECT_NEAR(down[1].x, 0.1f, 1e-6f);
  EXPECT_NEAR(down[1].y, 0.5f, 1e-6f);
  EXPECT_EQ(down[2], (Vec3{0, 0, 0}));
  // Foot on the hip: no knee direction, every point on the hip.
  for (const Vec3& p : EnemyParts::GetQuadCurve({0.3f, 0.2f, 0}, {0.3f, 0.2f, 0}, 0.5f, 4)) {
    // With no length there is no direction to normalise. A NaN from a division by zero would fail
    // these checks, as no distance comparison with NaN holds.
    EXPECT_NEAR(p.x, 0.3f, 1e-6f);
    EXPECT_NEAR(p.y, 0.2f, 1e-6f);
  }
  EXPECT_EQ(EnemyParts::CalculateQuadraticBeizerPoint(0.5f, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}), (Vec3{1, 1, 0}));
}

TEST(EnemySpike, TouchingItKillsTheFigure) {
  World w;
  w.Floor();
  Enemy({3, 0, 0}, 2);
  game::QuoltPlayerController* pj = w.Figure({5.5f, 0.05f, 0});  // in its path
  ASSERT_TRUE(w.rt.RunUntil([] { return game::QuoltLevel::TotalDeads() == 1; }, 240));
  EXPECT_FALSE(pj->Player_isAlive());
}

TEST(EnemySpike, DeadMethodStopsTheBodyBeingDriven) {
  World w;
  w.Floor();
  EnemySpike* e = Enemy({0, 0, 0}, 3);
  // Half a second covers at most 1 of the 3 units, so the enemy is still walking and not in a
  // pause, where the direction would be 0 anyway.
  w.Seconds(0.5f);
  e->DeadMethod();
  EXPECT_FLOAT_EQ(e->MoveDirection(), 0);
  EXPECT_FALSE(e->EnemyIsActive());
  engine::LineRenderer* leg = e->enemyParts.get()->legRLineRenderer.get();
  const Vec3 last = leg->GetPosition(1);
  w.Seconds(0.5f);
  EXPECT_EQ(leg->GetPosition(1), last) << "the legs keep their last drawn shape";
  EXPECT_FLOAT_EQ(e->MoveDirection(), 0) << "the patrol routine is stopped";
}

TEST(EnemySpike, ShippedAssetReads) {
  std::optional<game::Enemy> e = game::LoadEnemy("Enemy_Spike");
  ASSERT_TRUE(e.has_value());
  EXPECT_GT(e->moveSpeed, 0);
  EXPECT_GE(e->beizerPoints, 1);
  // The quiet setting is static and outlives the test, so it is switched back at the end. The
  // capture still counts the warning while it is on.
  engine::Log::SetQuiet(true);
  engine::LogCapture log;
  EXPECT_FALSE(game::LoadEnemy("Enemy_None").has_value());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  engine::Log::SetQuiet(false);
}

}  // namespace
