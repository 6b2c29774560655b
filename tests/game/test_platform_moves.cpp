// Moving platforms carrying figures, and spring platforms throwing them.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody2d.h"
#include "game/objects/move_platform.h"
#include "game/prefabs/platform_prefabs.h"
#include "moving_objects_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::MovePlatform;
using game::SpringPlatform;
using objects_test::World;
using Class = MovePlatform::MovePlatformClass;

// Places platform and spring prefabs in a small physics world with a figure, runs it frame by
// frame and compares positions, speeds and played sounds. Platform travel is read from the moving
// body inside the prefab, while figures are read in world space, so the height at which a prefab
// was placed must be added when the two are compared. Waits either run a fixed time or stop at a
// condition with a frame limit, and a condition that is not met in time fails the test.
MovePlatform* Platform(Vec3 at, game::MovePlatformValues v) {
  return GameObject::Instantiate(game::MovePlatformPrefab(v), at)->GetComponent<MovePlatform>();
}

// This is relative to the prefab's root, so travel starts from 0 wherever the platform was placed.
Vec3 BodyLocal(MovePlatform* p) { return p->platformObject.get()->transform().localPosition(); }

TEST(MovePlatform, HorizontalPlatformCarriesTheStandingFigureToTheEndAndBack) {
  World w;
  w.Floor();
  game::MovePlatformValues v;
  v.moveClass = Class::isHorizontal;
  v.size = {2, 0.4f};
  v.moveSpeed = 2;
  v.timeStatic = 0.5f;
  v.horizontalDistance = 4;
  MovePlatform* p = Platform({0, 2, 0}, v);
  game::QuoltPlayerController* pj = w.Figure({0.5f, 2.25f, 0});
  w.Frames(3);
  game::QuoltLevel::SetGameFreezeState(true);  // a paused game does not stop it
  EXPECT_TRUE(p->activePlatform);
  // The figure hops a little as it appears; once it stands on the plank it keeps its place.
  ASSERT_TRUE(w.rt.RunUntil([&] { return pj->Player_isPlatformGrounded(); }, 60));
  w.Frames(3);
  const float offset = pj->PlayerPos().x - BodyLocal(p).x;
  EXPECT_LT(BodyLocal(p).x, 1.5f);

  // 4 units at 2 per second: past the end after about 2 s, by at most one frame.
  ASSERT_TRUE(w.rt.RunUntil([&] { return BodyLocal(p).x > 4; }, 200));
  EXPECT_LE(BodyLocal(p).x, 4 + 2.0f / 60.0f + 1e-4f);
  EXPECT_FLOAT_EQ(BodyLocal(p).y, 0) << "only the travel axis changes";
  EXPECT_TRUE(pj->Player_isPlatformGrounded());
  EXPECT_NEAR(pj->PlayerPos().x - BodyLocal(p).x, offset, 0.05f) << "the figure rode along";
  EXPECT_NEAR(pj->PlayerPos().y, 2.2f, 0.1f);

  const float end = BodyLocal(p).x;
  w.Seconds(0.4f);
  EXPECT_FLOAT_EQ(BodyLocal(p).x, end) << "pause at the end";
  w.Seconds(0.15f);
  EXPECT_LT(BodyLocal(p).x, end) << "the pause is timeStatic (0.5 s), no longer";
  ASSERT_TRUE(w.rt.RunUntil([&] { return BodyLocal(p).x < 0; }, 200));
  EXPECT_GE(BodyLocal(p).x, -2.0f / 60.0f - 1e-4f);
  EXPECT_NEAR(pj->PlayerPos().x - BodyLocal(p).x, offset, 0.05f) << "and back";
  EXPECT_TRUE(pj->Player_isAlive());
}

// 3 units at 1.5 per second take about 2 s, or 120 frames, well inside the limit of 200. The
// figure then stands near 1 + 3 + 0.2 = 4.2.
TEST(MovePlatform, VerticalPlatformLiftsTheFigure) {
  World w;
  w.Floor();
  game::MovePlatformValues v;
  v.moveClass = Class::isVertical;
  v.moveSpeed = 1.5f;
  v.timeStatic = 1;
  v.verticalDistance = 3;
  MovePlatform* p = Platform({0, 1, 0}, v);
  game::QuoltPlayerController* pj = w.Figure({0, 1.25f, 0});
  ASSERT_TRUE(w.rt.RunUntil([&] { return BodyLocal(p).y > 3; }, 200));
  EXPECT_FLOAT_EQ(BodyLocal(p).x, 0);
  EXPECT_NEAR(pj->PlayerPos().y, 1 + BodyLocal(p).y + 0.2f, 0.1f);
  EXPECT_TRUE(pj->Player_isPlatformGrounded());
}

// The start is moveGap times the distance: 0.5 × 4 = 2 and 1.5 × 4 = 6.
TEST(MovePlatform, AuthoredStartPointAndStandstill) {
  World w;
  game::MovePlatformValues v;
  v.moveSpeed = 0;
  v.horizontalDistance = 4;
  v.moveGap = 0.5f;
  MovePlatform* still = Platform({0, 3, 0}, v);
  EXPECT_FLOAT_EQ(BodyLocal(still).x, 2) << "placed at moveGap of the travel";
  v.moveSpeed = 2;
  v.moveGap = 1.5f;  // beyond the end: it first waits, then returns
  v.timeStatic = 0.5f;
  MovePlatform* beyond = Platform({0, 6, 0}, v);
  // After 0.3 s the second platform is still in its 0.5 s wait. One second later it has been
  // returning for about 0.8 s.
  w.Seconds(0.3f);
  EXPECT_FLOAT_EQ(BodyLocal(beyond).x, 6);
  w.Seconds(1.0f);
  EXPECT_LT(BodyLocal(beyond).x, 6);
  w.Seconds(2.0f);
  EXPECT_FLOAT_EQ(BodyLocal(still).x, 2) << "speed 0 never reaches its end";
}

SpringPlatform* Spring(Vec3 at, game::SpringPlatformValues v = {}) {
  return GameObject::Instantiate(game::SpringPlatformPrefab(v), at)->GetComponent<SpringPlatform>();
}

// Highest figure height over the next frames.
float PeakY(World& w, game::QuoltPlayerController* pj, int frames) {
  float peak = pj->PlayerPos().y;
  for (int i = 0; i < frames; ++i) {
    // Heights are sampled after single frames so that the top of the jump is not missed between
    // two readings.
    w.Frames(1);
    peak = std::max(peak, pj->PlayerPos().y);
  }
  return peak;
}

TEST(SpringPlatform, AFigureFallingOntoItIsThrownUpWithOrWithoutAnAnimator) {
  for (bool withAnimator : {true, false}) {
    World w;
    w.Floor();
    game::SpringPlatformValues v;
    v.springForce = 600;
    v.withAnimator = withAnimator;
    SpringPlatform* spring = Spring({0, 0.25f, 0}, v);
    game::QuoltPlayerController* pj = w.Figure({0, 3, 0});
    ASSERT_TRUE(w.rt.RunUntil([] { return World::Played("objSpring_Activate") == 1; }, 120)) << withAnimator;
    if (withAnimator) {
      EXPECT_EQ(spring->animator.get()->GetTriggerCount("Spring"), 1);
    }
    // The force acts for one step: 600 × 0.02 ÷ mass 1 = 12 units per second up.
    w.Frames(2);
    EXPECT_GT(pj->Component_Rigidbody()->velocity().y, 8) << withAnimator;
    // An ordinary force, not an impulse (600 units per second) or a change of velocity.
    EXPECT_LT(pj->Component_Rigidbody()->velocity().y, 14) << withAnimator;
    EXPECT_GT(PeakY(w, pj, 90), 4.0f) << "higher than it fell from";
  }
}

// Two things must leave the spring alone: a figure that arrives without falling speed, and a
// falling body that is not a figure.
TEST(SpringPlatform, StandingOnItOrOtherBodiesDoNotFireIt) {
  World w;
  w.Floor();
  Spring({0, 0.25f, 0});
  Spring({5, 0.25f, 0});
  // A figure put down at rest on the spring and a falling crate (not a figure) on the other.
  game::QuoltPlayerController* pj = w.Figure({-3, 0.05f, 0});
  GameObject* crate = w.Box("Crate", {5, 3}, {0.6f, 0.6f}, game::PhysicsLayers::Objects, "Untagged");
  crate->AddComponent<engine::Rigidbody2D>();
  w.Seconds(1.5f);
  ASSERT_TRUE(pj->Player_isGrounded());
  // The spring's top is at 0.5, so the figure is set down 0.005 above it and gains next to no
  // speed before contact.
  pj->transform().SetPosition({0, 0.505f, 0});
  w.Seconds(1.5f);
  EXPECT_EQ(World::Played("objSpring_Activate"), 0);
  EXPECT_NEAR(pj->PlayerPos().y, 0.5f, 0.1f);
  // The crate is 0.6 high, so resting on the top at 0.5 puts its centre at 0.5 + 0.3 = 0.8.
  EXPECT_NEAR(crate->transform().position().y, 0.8f, 0.05f) << "the crate came to rest on the spring";
}

// A figure walking into a spring goes up its ramp, over the pad and down the far ramp at
// nearly its walking pace, without firing it (it does not come down onto the pad); a jump
// from the pad fires it on the way back down.
TEST(SpringPlatform, AWalkingFigureGoesOverItAtNearlyItsPace) {
  using Scale = game::QuoltPlayerData::BodyScales;
  for (Scale scale : {Scale::Small, Scale::Normal, Scale::Big}) {
    SCOPED_TRACE(static_cast<int>(scale));
    World w;
    w.Floor();
    SpringPlatform* spring = Spring({0, 0.25f, 0});
    game::QuoltPlayerController* pj = w.Figure({-7, 0.05f, 0}, "Quolt", scale);
    w.Seconds(1.0f);
    ASSERT_TRUE(spring->rampLeft.get()->activeSelf() && spring->rampRight.get()->activeSelf());
    World::Key("d", true);
    w.Seconds(1.0f);
    const float pace = pj->Component_Rigidbody()->velocity().x;
    ASSERT_GT(pace, 1.5f);
    ASSERT_LT(pj->PlayerPos().x, -2.5f) << "still short of the ramp";
    // From 2.5 before the spring's middle to 2.5 past it: the ramps (1 each) and the pad.
    ASSERT_TRUE(w.rt.RunUntil([&] { return pj->PlayerPos().x > -2.5f; }, 120));
    float slowest = pace, highest = 0;
    int frames = 0;
    ASSERT_TRUE(w.rt.RunUntil(
        [&] {
          ++frames;
          slowest = std::min(slowest, pj->Component_Rigidbody()->velocity().x);
          highest = std::max(highest, pj->PlayerPos().y);
          return pj->PlayerPos().x > 2.5f;
        },
        240))
        << "the figure was stopped at x " << pj->PlayerPos().x;
    World::Key("d", false);
    const float onFlatFloor = 5.0f / pace * 60.0f;
    EXPECT_LT(static_cast<float>(frames), 1.1f * onFlatFloor) << "walking pace " << pace;
    EXPECT_GT(slowest, 0.75f * pace) << "walking pace " << pace;
    EXPECT_GT(highest, 0.45f) << "it went over the pad";
    EXPECT_EQ(World::Played("objSpring_Activate"), 0);
  }
}

TEST(SpringPlatform, AJumpFromThePadFiresItOnTheWayDown) {
  World w;
  w.Floor();
  Spring({0, 0.25f, 0});
  game::QuoltPlayerController* pj = w.Figure({-3, 0.05f, 0});
  w.Seconds(1.0f);
  World::Key("d", true);
  ASSERT_TRUE(w.rt.RunUntil([&] { return pj->PlayerPos().x > -0.7f; }, 240));
  World::Key("d", false);
  w.Seconds(0.5f);
  ASSERT_NEAR(pj->PlayerPos().y, 0.5f, 0.05f) << "standing on the pad";
  ASSERT_NEAR(pj->PlayerPos().x, 0, 0.3f);
  EXPECT_EQ(World::Played("objSpring_Activate"), 0);
  World::Key("space", true);
  w.Frames(4);
  World::Key("space", false);
  ASSERT_TRUE(w.rt.RunUntil([] { return World::Played("objSpring_Activate") == 1; }, 120));
  EXPECT_GT(PeakY(w, pj, 90), 2.0f) << "thrown up higher than a jump from the pad";
}

// Where a spring stands against a wall or at a ledge's end, that side's ramp is put away
// when the level starts (it would run into the wall or stick out over the drop).
TEST(SpringPlatform, ARampIsPutAwayAgainstAWallAndOverADrop) {
  World w;
  w.Box("Ledge", {-2, -0.5f}, {6, 1});  // floor from x -5 to 1
  w.Box("Cliff", {-7.5f, 2}, {3, 6});   // a wall whose face is at x -6
  SpringPlatform* atWall = Spring({-5.5f, 0.25f, 0});
  SpringPlatform* atEnd = Spring({0.5f, 0.25f, 0});
  SpringPlatform* open = Spring({-2.5f, 0.25f, 0});
  w.Frames(2);
  EXPECT_FALSE(atWall->rampLeft.get()->activeSelf());
  EXPECT_TRUE(atWall->rampRight.get()->activeSelf());
  EXPECT_TRUE(atEnd->rampLeft.get()->activeSelf());
  EXPECT_FALSE(atEnd->rampRight.get()->activeSelf());
  EXPECT_TRUE(open->rampLeft.get()->activeSelf());
  EXPECT_TRUE(open->rampRight.get()->activeSelf());
}

}  // namespace
