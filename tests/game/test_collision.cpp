// Ground test, landing reports, body contacts with "Ground", harmful triggers
// and the death-and-restore sequence.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_device.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/key_value_store.h"
#include "game/level/checkpoint.h"
#include "player_test_world.h"

using namespace player_test;
using BodyScales = game::QuoltPlayerData::BodyScales;

TEST(PlayerCollision, GroundStripReachesALedgeAtItsFarEnd) {
  // groundExtend 0.3 and groundRadious 0.15 at Normal: the strip reaches 0.45 to either side.
  struct Case {
    float ledgeEdge;  // x of the ledge's left edge, figure at x = 0 standing at y = 0
    bool grounded;
  };
  const Case cases[] = {{0.4f, true}, {0.6f, false}};
  for (const Case& c : cases) {
    World w;
    w.Box("Ledge", {c.ledgeEdge + 2, -0.5f}, {4, 1});
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
    figure->Component_Rigidbody()->SetGravityScale(0);
    w.rt.RunFrames(3);
    EXPECT_EQ(figure->Player_isGrounded(), c.grounded) << c.ledgeEdge;
  }
}

TEST(PlayerCollision, LandingIsReportedOncePerReturnToTheGround) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 1.5f, 0});  // dropped from 1.5
  engine::LogCapture log;
  w.Settle(60);
  game::PlayerCollision* collision = figure->Component_PlayerCollision();
  EXPECT_EQ(collision->LandingsReported(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Land"), 1);
  // Standing still reports nothing more.
  w.rt.RunFrames(30);
  EXPECT_EQ(collision->LandingsReported(), 1);
  // A jump: no report while leaving the ground, one on the way back.
  w.Tap("space");
  w.rt.RunFrames(90);
  EXPECT_EQ(collision->LandingsReported(), 2);
}

TEST(PlayerCollision, ComingBackFromADeathInTheAirIsALandingOnlyWhenItFallsAgain) {
  struct Case {
    float comeBackHeight;  // where the figure stands when it is shown again
    int landings;
  };
  const Case cases[] = {{0.0f, 0}, {1.5f, 1}};
  for (const Case& c : cases) {
    engine::Prefs::DeleteAll();
    World w;
    w.Floor();
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
    w.Settle(60);
    w.Tap("space");
    w.rt.RunFrames(10);
    ASSERT_FALSE(figure->Player_isGrounded());
    game::PlayerCollision* collision = figure->Component_PlayerCollision();
    const int before = collision->LandingsReported();
    // It comes back at its checkpoint, on the floor or above it.
    auto* checkpoint = engine::GameObject::Create("Checkpoint")->AddComponent<game::Checkpoint>();
    checkpoint->transform().SetPosition({3, c.comeBackHeight, 0});
    checkpoint->SetMainCheckpointValue(figure);
    figure->DestroyQuoltPlayerLife();  // dies in the air
    w.rt.RunFrames(60 * 3 + 90);
    ASSERT_TRUE(figure->Player_isAlive());
    EXPECT_TRUE(figure->Player_isGrounded());
    EXPECT_EQ(collision->LandingsReported() - before, c.landings) << c.comeBackHeight;
  }
}

TEST(DamageDetector, BodyContactCountsGroundShapesOnly) {
  World w;  // no floor: the figure floats, so nothing pushes it off the shapes below
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  figure->Component_Rigidbody()->SetGravityScale(0);
  w.Settle(10);
  game::DamageDetector* detector = figure->Component_DamageDetector();
  ASSERT_FALSE(detector->BonesHaveCollision());
  // The body box spans x -0.425 .. 0.425, y 0.1 .. 1.0. Two "Ground" shapes touch its
  // upper corners (clear of the body circle) and a crate of another tag its top.
  engine::GameObject* a = w.Box("GroundA", {0.93f, 1.11f}, {1, 0.38f});
  engine::GameObject* b = w.Box("GroundB", {-0.93f, 1.11f}, {1, 0.38f});
  engine::GameObject* crate = w.Box("Crate", {0, 1.155f}, {0.4f, 0.3f}, "Untagged");
  w.rt.RunFrames(3);
  EXPECT_TRUE(detector->BonesHaveCollision());
  EXPECT_EQ(detector->GroundContactCount(), 2);
  engine::GameObject::Destroy(crate);  // another tag ending: no effect
  w.rt.RunFrames(3);
  EXPECT_TRUE(detector->BonesHaveCollision());
  engine::GameObject::Destroy(a);  // one of two ends: still touching
  w.rt.RunFrames(3);
  EXPECT_TRUE(detector->BonesHaveCollision());
  EXPECT_EQ(detector->GroundContactCount(), 1);
  engine::GameObject::Destroy(b);
  w.rt.RunFrames(3);
  EXPECT_FALSE(detector->BonesHaveCollision());
}

TEST(DamageDetector, OtherTagsNeverSetTheBodyContact) {
  World w;
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  figure->Component_Rigidbody()->SetGravityScale(0);
  w.Settle(10);
  w.Box("Crate", {0, 1.155f}, {0.4f, 0.3f}, "Untagged");
  w.rt.RunFrames(3);
  EXPECT_FALSE(figure->Component_DamageDetector()->BonesHaveCollision());
}

TEST(PlayerDeath, TwoHarmfulContactsAtOnceCountOneDeath) {
  engine::Prefs::DeleteAll();
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  // Two harmful areas that the body enters in the same physics step.
  w.Box("SpikesA", {0.3f, 0.5f}, {0.4f, 0.4f}, "Harmful", 0, true);
  w.Box("SpikesB", {-0.3f, 0.5f}, {0.4f, 0.4f}, "Harmful", 0, true);
  w.rt.RunFrames(3);
  EXPECT_EQ(game::QuoltLevel::TotalDeads(), 1);
  EXPECT_FALSE(figure->Player_isAlive());
  EXPECT_FALSE(figure->MainFigureRenderer()->enabled());
  EXPECT_TRUE(figure->Component_Rigidbody()->isKinematic());
  // A direct second hit while dead is ignored too.
  figure->DestroyQuoltPlayerLife();
  EXPECT_EQ(game::QuoltLevel::TotalDeads(), 1);
}

TEST(PlayerDeath, RestoreComesBackNormalSteeredAndMovingAfterThreeAndAHalfSeconds) {
  engine::Prefs::DeleteAll();
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, TestFigure(), BodyScales::Huge);
  w.Settle(80);
  ASSERT_TRUE(figure->Player_isActive());
  figure->DestroyQuoltPlayerLife();
  w.rt.RunFrames(60 * 2 + 6);  // 2.1 s: back to Normal, still hidden
  EXPECT_EQ(figure->CurrentBodyScale(), BodyScales::Normal);
  EXPECT_FALSE(figure->Player_isAlive());
  w.rt.RunFrames(60);  // 3.1 s: shown, alive, steered, but not moving yet
  EXPECT_TRUE(figure->Player_isAlive());
  EXPECT_TRUE(figure->MainFigureRenderer()->enabled());
  EXPECT_FALSE(figure->Component_Rigidbody()->isKinematic());
  EXPECT_TRUE(figure->Player_isActive());
  EXPECT_FALSE(figure->Component_Move()->CanMove());
  w.rt.RunFrames(30);  // 3.6 s
  EXPECT_TRUE(figure->Component_Move()->CanMove());
  EXPECT_EQ(game::QuoltLevel::TotalDeads(), 1);
}

TEST(PlayerDeath, DeadFigureLeavesNoBodyOnScreenUntilItsRestore) {
  engine::Prefs::DeleteAll();
  World w;
  engine::Renderer* renderer = w.rt.AddSystem<engine::Renderer>(engine::CreateOffscreenDevice(120, 120));
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 0.8f, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = 1.5f;
  camera->backgroundColor = engine::Color::Black();
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle(60);
  figure->ReleaseCharacter();  // not steered: no marker arrow, now or after the restore
  w.rt.RunFrames(30);
  // Pixels that are not the black background: the figure is all there is to see.
  auto figurePixels = [&] {
    renderer->DrawFrame();
    engine::Image img;
    EXPECT_TRUE(renderer->ReadLastFrame(img));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const engine::Rgba8 p = img.GetPixel(x, y);
        if (p.r > 8 || p.g > 8 || p.b > 8) ++n;
      }
    return n;
  };
  const int alive = figurePixels();
  ASSERT_GT(alive, 500);

  figure->DestroyQuoltPlayerLife();
  w.rt.RunFrames(60);  // one second in: the death puffs have faded, the body (rim, face) is hidden
  EXPECT_EQ(figurePixels(), 0);
  w.rt.RunFrames(60 * 2 + 45);  // restored at its start, legs back: the whole body as before
  ASSERT_TRUE(figure->Player_isAlive());
  EXPECT_NEAR(figurePixels(), alive, alive / 20);
}

TEST(PlayerDeath, FigureWithNoCheckpointComesBackWhereItStoodWhenTheLevelStarted) {
  engine::Prefs::DeleteAll();
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  ASSERT_EQ(game::QuoltLevel::GetPlayerLevelData(figure)->LastCheckpoint(), nullptr);
  w.Box("Spikes", {4, 0.5f}, {1, 1}, "Harmful", 0, true);
  figure->transform().SetPosition({4, 0, 0});  // walks into the spikes
  w.rt.RunFrames(3);
  ASSERT_FALSE(figure->Player_isAlive());
  w.rt.RunFrames(60 * 3 + 6);
  EXPECT_TRUE(figure->Player_isAlive());
  EXPECT_NEAR(figure->PlayerPos().x, 0, 0.05f);
  // It is not killed again by the spikes it died in.
  w.rt.RunFrames(60 * 4);
  EXPECT_TRUE(figure->Player_isAlive());
  EXPECT_EQ(game::QuoltLevel::TotalDeads(), 1);
}

TEST(PlayerCollision, FigureRidesAMovingPlatformAndLeavesItWhenSteppingOff) {
  World w;
  w.Floor();
  engine::GameObject* platform = w.Box("Platform", {0, 0.25f}, {2, 0.5f}, "Untagged", kPlatformLayer);
  auto* body = platform->AddComponent<engine::Rigidbody2D>();
  body->SetBodyType(engine::RigidbodyType2D::Kinematic);
  body->SetVelocity({1, 0});
  game::QuoltPlayerController* figure = w.Figure({0, 0.5f, 0});
  w.Settle(30);
  EXPECT_TRUE(figure->Player_isPlatformGrounded());
  EXPECT_TRUE(figure->Player_isGrounded());
  EXPECT_EQ(figure->transform().parent(), &platform->transform());
  const float offset = figure->PlayerPos().x - platform->transform().position().x;
  w.rt.RunFrames(30);
  EXPECT_NEAR(figure->PlayerPos().x - platform->transform().position().x, offset, 0.05f);
  // Off the platform: detached in the next physics step.
  body->SetVelocity({0, 0});
  figure->transform().SetPosition({platform->transform().position().x + 3, 0, 0});
  w.rt.RunFrames(3);
  EXPECT_FALSE(figure->Player_isPlatformGrounded());
  EXPECT_EQ(figure->transform().parent(), nullptr);
}
