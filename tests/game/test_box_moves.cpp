// Falling and rising boxes in a small level on the shipped layers.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/render/particle_system.h"
#include "game/objects/move_box.h"
#include "game/prefabs/box_prefabs.h"
#include "moving_objects_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::MoveBox_Down;
using game::MoveBox_Up;
using objects_test::World;

// Drops and lifts boxes in a small physics level and checks their height at chosen moments. A
// falling box goes through alert, drop, rest and climb, and BoxIsFalling stays true for that whole
// cycle. A rising box goes up while a figure stands on it and sinks once the figure has left. The
// tests set durations and distances themselves where a sum depends on them, then wait for a state
// change with a frame limit or step a set time and compare heights.
MoveBox_Down* FallingBox(Vec3 at, game::MoveBoxDownValues v = {}) {
  return GameObject::Instantiate(game::MoveBoxDownPrefab(v), at)->GetComponent<MoveBox_Down>();
}

// Reads the height of the moving body. The object that owns the component stays at its hanging
// place, so its own position would not show the fall.
float BoxY(MoveBox_Down* b) { return b->boxTransform.get()->transform().position().y; }

TEST(FallingBox, AlertsDropsOntoTheGroundKillsTheFigureUnderItAndClimbsBack) {
  World w;
  w.Floor();
  w.Figure({0, 0.05f, 0});
  game::MoveBoxDownValues v;
  v.alertTime = 0.5f;
  v.fallSpeed = 12;
  v.restoreSpeed = 3;
  v.staticTime = 0.5f;
  MoveBox_Down* box = FallingBox({0, 4, 0}, v);
  auto* anim = box->GetComponent<engine::Animator>();
  // Becomes true as soon as the figure is noticed, at the start of the alert and not of the drop.
  // That is why the box is still at 4 after 0.3 of the 0.5 seconds.
  ASSERT_TRUE(w.rt.RunUntil([&] { return box->BoxIsFalling(); }, 120));
  game::QuoltLevel::SetGameFreezeState(true);  // a paused game does not stop it
  EXPECT_EQ(World::Played("objThwomp_Alert"), 1);
  EXPECT_EQ(anim->GetTriggerCount("Alert"), 1);
  w.Seconds(0.3f);
  EXPECT_FLOAT_EQ(BoxY(box), 4.0f) << "it waits out the alert before dropping";

  ASSERT_TRUE(w.rt.RunUntil([] { return World::Played("objThwomp_Land") == 1; }, 120));
  // The ground cast meets the floor (top at 0) with a circle of 0.5: the body stops at
  // or just past 0.5, within one frame's drop.
  EXPECT_LE(BoxY(box), 0.5f);
  // At speed 12 and 60 frames a second one frame covers 0.2, so the body may come to rest anywhere
  // from 0.3 to 0.5.
  EXPECT_GT(BoxY(box), 0.5f - 12.0f / 60.0f - 1e-3f);
  EXPECT_EQ(anim->GetTriggerCount("Land"), 1);
  EXPECT_TRUE(box->smokeParticle.get()->isPlaying());
  EXPECT_EQ(game::QuoltLevel::TotalDeads(), 1) << "the spikes under the box kill the figure";
  EXPECT_FLOAT_EQ(box->transform().position().y, 4.0f) << "the object itself never moves";

  w.Seconds(0.3f);
  EXPECT_LE(BoxY(box), 0.5f) << "it rests for staticTime";
  // The frame limit is 5 seconds. What is left of the rest is about 0.2 seconds, and climbing some
  // 3.5 units at speed 3 takes about 1.2.
  ASSERT_TRUE(w.rt.RunUntil([&] { return !box->BoxIsFalling(); }, 300)) << "it climbs back";
  EXPECT_GE(BoxY(box), 4.0f);
  // The climb may also pass its goal by up to one frame's step, 3 / 60 = 0.05.
  EXPECT_LT(BoxY(box), 4.0f + 3.0f / 60.0f + 1e-3f);
}

TEST(FallingBox, ItsTeethFoldInOnTheFloorAndComeOutAgainAsItRises) {
  World w;
  w.Floor();  // top at 0
  game::MoveBoxDownValues v;
  v.alertTime = 0.1f;
  v.fallSpeed = 12;
  v.restoreSpeed = 3;
  v.staticTime = 0.5f;
  MoveBox_Down* box = FallingBox({3, 4, 0}, v);
  engine::Transform* teeth = box->boxTransform.get()->transform().Find("Spikes/Teeth");
  ASSERT_TRUE(teeth);
  // The lowest point the teeth reach: their tips, 0.26 below the plate at full size (the
  // spike strip hangs upside down).
  auto lowest = [&] { return teeth->position().y + 0.26f * teeth->lossyScale().y; };
  // Hanging: the tips well below the block.
  EXPECT_NEAR(box->boxTransform.get()->transform().position().y - 0.5f - lowest(), 0.26f, 0.02f);
  box->TriggerBoxFalling();
  ASSERT_TRUE(w.rt.RunUntil([] { return World::Played("objThwomp_Land") == 1; }, 200));
  w.Seconds(0.2f);
  // Landed (the block itself may stop up to a frame's drop past the floor's top): the teeth
  // reach no lower than the block's underside, so none sinks into the floor.
  EXPECT_GT(lowest(), BoxY(box) - 0.5f - 0.05f) << "landed: the teeth fold in";
  ASSERT_TRUE(w.rt.RunUntil([&] { return !box->BoxIsFalling(); }, 400));
  EXPECT_NEAR(teeth->lossyScale().y, -1.0f, 0.01f) << "back up, the teeth are out again";
}

TEST(FallingBox, GroundCastLooksPastTheBoxOwnBodyAtEverySize) {
  // The body hangs where the cast starts: were it on layer 9 the cast would stop on it.
  for (float size : {1.0f, 2.0f, 3.5f}) {
    World w;
    w.Floor();
    game::MoveBoxDownValues v;
    v.sizeMultiplier = size;
    MoveBox_Down* box = FallingBox({2, 8, 0}, v);
    w.Frames(2);
    EXPECT_NE(box->boxTransform.get()->layer, game::PhysicsLayers::Ground);
    // The cast circle grows with the box, so its centre stops at half the size above the floor:
    // 0.5, 1 and 1.75 for the three sizes. A cast that hit the box's own body would report a place
    // near height 8 instead.
    EXPECT_NEAR(box->GetGroundRaycastPosition().y, 0.5f * size, 1e-3f) << "size " << size;
    EXPECT_FLOAT_EQ(box->boxTransform.get()->transform().localScale().x, size);
  }
}

TEST(FallingBox, SeesAFigureWithACircleOfFourTenthsItsSizeFromHalfAUnitBelowIt) {
  // The box at y 5 looks 3 units down from y 4.5 with a circle of radius 0.4 × size; the figure
  // hangs still (no gravity), its body circle of radius 0.5 centred 0.5 above its origin.
  struct Case {
    const char* what;
    float size, dx, figureY;
    bool seen;
  };
  const Case cases[] = {
      {"right below, within reach", 1, 0, 0.2f, true},
      {"just past the reach from the start point", 1, 0, 0.0f, false},
      {"at the side, inside 0.4 x 2 + 0.5", 2, 1.2f, 1.0f, true},
      {"at the side, outside 0.4 x 2 + 0.5", 2, 1.4f, 1.0f, false},
      {"at the side, outside 0.4 + 0.5", 1, 1.0f, 1.0f, false},
      {"a big box starts half a unit below too, not half its size", 2, 0, -0.5f, false},
      {"a big box, within its reach", 2, 0, -0.2f, true},
  };
  for (const Case& c : cases) {
    World w;
    game::MoveBoxDownValues v;
    v.fallDistance = 3;
    v.sizeMultiplier = c.size;
    MoveBox_Down* box = FallingBox({0, 5, 0}, v);
    game::QuoltPlayerController* pj = w.Figure({c.dx, c.figureY, 0});
    pj->Component_Rigidbody()->SetGravityScale(0);
    w.Frames(5);
    EXPECT_EQ(box->BoxIsFalling(), c.seen) << c.what;
  }
}

TEST(FallingBox, WithNoGroundBelowItLandsWhereItHangs) {
  World w;
  game::MoveBoxDownValues v;
  v.staticTime = 0.5f;
  MoveBox_Down* box = FallingBox({0, 5, 0}, v);
  w.Frames(2);
  // Started by hand, as there is no figure to set it off. With nothing for the ground cast to hit,
  // the goal is the box's own height, so it lands at 5 and still goes through its rest.
  box->TriggerBoxFalling();
  ASSERT_TRUE(w.rt.RunUntil([] { return World::Played("objThwomp_Land") == 1; }, 60));
  EXPECT_FLOAT_EQ(BoxY(box), 5.0f);
  EXPECT_TRUE(box->BoxIsFalling()) << "resting for staticTime";
  w.Seconds(0.6f);
  EXPECT_FALSE(box->BoxIsFalling());
  EXPECT_FLOAT_EQ(BoxY(box), 5.0f);
}

TEST(FallingBox, ReachNotAboveZeroWarnsOnceAndBecomesTen) {
  World w;
  engine::LogCapture log;
  game::MoveBoxDownValues v;
  v.fallDistance = 0;
  MoveBox_Down* box = FallingBox({0, 9, 0}, v);
  w.Floor();
  // A figure 8.5 below the cast's start: seen only over the default reach of 10.
  w.Figure({3, 0.05f, 0});
  w.Frames(5);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "La distancia debe tener un valor mayor a 0, para que las cajas con pinchos detecten al "
                      "jugador, se le asignará un valor por defecto de 10"),
            1);
  EXPECT_FLOAT_EQ(box->fallDistance, 10.0f);
  // Until now the box hung at x = 0, three units to the side of the figure, so it had nothing to
  // notice. Moving it overhead tests that the replaced reach is the one in use.
  box->transform().SetPosition({3, 9, 0});
  ASSERT_TRUE(w.rt.RunUntil([&] { return box->BoxIsFalling(); }, 10));
}

// Builds the box from the prefab with its centre at the given point. The tests over a floor use
// height 0.5, so that the box rests on the ground.
MoveBox_Up* RisingBox(Vec3 at, game::MoveBoxUpValues v = {}) {
  return GameObject::Instantiate(game::MoveBoxUpPrefab(v), at)->GetComponent<MoveBox_Up>();
}

TEST(RisingBox, LiftsTheFigureStandingOnItAndSinksWhenLeft) {
  World w;
  w.Floor();
  game::MoveBoxUpValues v;
  v.upDistance = 2;
  v.moveDuration = 1;
  MoveBox_Up* box = RisingBox({0, 0.5f, 0}, v);
  w.Frames(5);
  EXPECT_FALSE(box->havePlayerInTop);
  EXPECT_FLOAT_EQ(box->transform().position().y, 0.5f) << "nothing on top: it stays at rest";

  game::QuoltPlayerController* pj = w.Figure({0, 1.05f, 0});
  ASSERT_TRUE(w.rt.RunUntil([&] { return box->havePlayerInTop; }, 30));
  w.Seconds(1.2f);
  // Rest height plus upDistance: 0.5 + 2 = 2.5. The top of the box is half a unit higher, which is
  // where the figure's origin is expected, near 3.
  EXPECT_FLOAT_EQ(box->transform().position().y, 2.5f) << "the raised position is reached exactly";
  EXPECT_NEAR(pj->PlayerPos().y, 3.0f, 0.1f) << "the figure rode up with it";
  EXPECT_TRUE(pj->Player_isAlive());

  // The figure is moved by hand instead of walked, so the moment it leaves the box is known to
  // within a couple of frames.
  pj->transform().SetPosition({6, 0.05f, 0});  // off the box
  w.Frames(2);
  EXPECT_FALSE(box->havePlayerInTop);
  w.Seconds(1.1f);
  EXPECT_FLOAT_EQ(box->transform().position().y, 0.5f);
}

TEST(RisingBox, LeftHalfWaySinksFromWhereItIsOverAFullMoveDuration) {
  World w;
  w.Floor();
  game::MoveBoxUpValues v;
  v.upDistance = 3;
  v.moveDuration = 1.2f;
  MoveBox_Up* box = RisingBox({0, 0.5f, 0}, v);
  game::QuoltPlayerController* pj = w.Figure({0, 1.05f, 0});
  ASSERT_TRUE(w.rt.RunUntil([&] { return box->isMovingUp; }, 30));
  w.Seconds(0.6f);
  // About half of the 1.2 seconds has gone, so the box should be near 0.5 + 1.5 = 2. The bounds
  // are wide because the exact frame of the start and the shape of the motion are not what is
  // tested.
  const float reached = box->transform().position().y;
  EXPECT_GT(reached, 1.2f);
  EXPECT_LT(reached, 2.6f);
  pj->transform().SetPosition({6, 0.05f, 0});
  ASSERT_TRUE(w.rt.RunUntil([&] { return box->isMovingDown; }, 5));
  w.Seconds(0.9f);
  // Sinking at the pace of the climb would take only about 0.6 seconds and be over by now. Being
  // still above 0.6 shows that the shorter way is spread over the full 1.2 seconds, which the next
  // 0.4 completes.
  EXPECT_GT(box->transform().position().y, 0.6f) << "a reversal takes the whole moveDuration";
  w.Seconds(0.4f);
  EXPECT_FLOAT_EQ(box->transform().position().y, 0.5f);
}

TEST(RisingBox, ZeroRestPositionCountsAsUnset) {
  World w;
  game::MoveBoxUpValues v;
  v.upDistance = 2;
  MoveBox_Up* box = RisingBox({0, 0, 0}, v);
  w.Frames(1);
  box->transform().SetPosition({1, 4, 0});
  // With the rest position at zero the box's current place stands in for it: (1, 4) plus the lift
  // of 2 gives (1, 6). Once a rest position is set, that one is used and the current place is
  // ignored: (1, 1) gives (1, 3).
  EXPECT_EQ(box->IdlePosition(), (Vec3{1, 6, 0}));
  box->initialPosition = {1, 1, 0};
  EXPECT_EQ(box->IdlePosition(), (Vec3{1, 3, 0}));
}

}  // namespace
