// Walking, wall blocking, jumping and landing of a figure on a real physics world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/headless_audio.h"
#include "player_test_world.h"

using namespace player_test;
using game::QuoltPlayerData;
using BodyScales = QuoltPlayerData::BodyScales;

namespace {

engine::Rigidbody2D& Body(game::QuoltPlayerController* c) { return *c->Component_Rigidbody(); }

}  // namespace

TEST(PlayerMovement, JumpAddsForceTimesStepOverMassForOneStep) {
  struct Case {
    BodyScales scale;
    float mass;
    float force;  // jumpForce (200, 600) at the scale: Normal 300, Big 400
  };
  const Case cases[] = {{BodyScales::Normal, 1.0f, 300}, {BodyScales::Normal, 2.5f, 300}, {BodyScales::Big, 2.0f, 400}};
  for (const Case& c : cases) {
    World w;
    w.Floor();
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, TestFigure(), c.scale);
    Body(figure).SetMass(c.mass);
    Body(figure).SetGravityScale(0);  // only the jump changes the vertical velocity
    w.Settle();
    ASSERT_TRUE(figure->Player_isGrounded());
    ASSERT_NEAR(Body(figure).velocity().y, 0.0f, 1e-4f);

    World::Key("space", true);
    w.rt.RunFrames(4);
    World::Key("space", false);
    EXPECT_NEAR(Body(figure).velocity().y, c.force * 0.02f / c.mass, 1e-3f) << "mass " << c.mass;
    EXPECT_FALSE(figure->Component_Move()->CanJump());  // cooldown running

    // A second press in the air does nothing.
    const float vy = Body(figure).velocity().y;
    w.Tap("space");
    EXPECT_NEAR(Body(figure).velocity().y, vy, 1e-4f);
  }
}

TEST(PlayerMovement, WallInTheFacingDirectionBlocksWalking) {
  struct Case {
    const char* key;
    bool blocked;
  };
  // The wall stands 0.12 beyond the body's right edge, inside the probes' reach (0.6).
  const Case cases[] = {{"d", true}, {"a", false}};
  for (const Case& c : cases) {
    World w;
    w.Floor();
    w.Box("Wall", {0.62f + 0.5f, 1.5f}, {1, 3});
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
    w.Settle();
    ASSERT_TRUE(figure->Player_isFacingRight());
    World::Key(c.key, true);
    w.rt.RunFrames(30);
    const float x = figure->PlayerPos().x;
    if (c.blocked) {
      EXPECT_NEAR(x, 0.0f, 0.01f) << c.key;
      EXPECT_NEAR(Body(figure).velocity().x, 0.0f, 1e-4f) << c.key;
      EXPECT_TRUE(figure->Player_isFacingRight());
    } else {
      EXPECT_LT(x, -1.0f) << c.key;
      EXPECT_FALSE(figure->Player_isFacingRight());
    }
    World::Key(c.key, false);
  }
}

TEST(PlayerMovement, EachWallProbeBlocksWalkingOnItsOwn) {
  // At Normal the wall box stands 0.6 ahead of the body's middle (x 0.55..0.65, y 0.15..0.85)
  // and the wall line runs 0.6 ahead just above the feet (y 0.0625).
  struct Case {
    const char* what;
    engine::Vec2 centre, size;
  };
  const Case cases[] = {
      {"a low step only the line meets", {1.0f, 0.05f}, {0.9f, 0.1f}},
      {"a floating bar only the box meets", {0.9f, 0.5f}, {0.6f, 0.3f}},
  };
  for (const Case& c : cases) {
    World w;
    w.Floor();
    w.Box("Obstacle", c.centre, c.size);
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
    w.Settle();
    World::Key("d", true);
    w.rt.RunFrames(30);
    EXPECT_NEAR(figure->PlayerPos().x, 0.0f, 0.01f) << c.what;
    EXPECT_NEAR(Body(figure).velocity().x, 0.0f, 1e-4f) << c.what;
    World::Key("d", false);
  }
}

TEST(PlayerMovement, OpenFloorWalkingReachesTheSizedSpeed) {
  World w;
  w.Floor()->GetComponent<engine::BoxCollider2D>()->SetFriction(0);  // no loss to friction: exactly the target
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  World::Key("d", true);
  w.rt.RunFrames(60);
  EXPECT_NEAR(Body(figure).velocity().x, 4.0f, 0.01f);
  EXPECT_GT(figure->Player_currentSpeed().x, -1.0f);  // the carried rate is shared with the spring
  // Releasing: the movement step no longer runs and the figure slides under friction.
  World::Key("d", false);
  w.rt.RunFrames(1);
  EXPECT_FALSE(figure->Player_isMoving());
}

TEST(PlayerMovement, LandingPlaysBothLandSoundsByScale) {
  // s = scale: hard at s / 4, soft at 1 - s / 4.
  for (int s = 0; s <= 4; ++s) {
    World w;
    w.Floor();
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, TestFigure(), static_cast<BodyScales>(s));
    w.Settle();
    engine::HeadlessAudioDevice* audio = engine::Audio::Headless();
    ASSERT_NE(audio, nullptr);
    audio->ClearPlays();
    figure->Component_Move()->PlayerLandedMethod();
    const auto hard = audio->PlaysOf("landHard");
    const auto soft = audio->PlaysOf("landSoft");
    ASSERT_EQ(hard.size(), 1u) << s;
    ASSERT_EQ(soft.size(), 1u) << s;
    EXPECT_FLOAT_EQ(hard[0].volume, s / 4.0f) << s;
    EXPECT_FLOAT_EQ(soft[0].volume, 1 - s / 4.0f) << s;
    EXPECT_EQ(hard[0].frame, soft[0].frame);  // together
    EXPECT_TRUE(figure->Component_Move()->OnPelvisAnim());
  }
}
