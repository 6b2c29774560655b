// The figure's input: which presses become requests, for which figure, and what
// reaches movement, size and the level controller in a physics step.
#include <gtest/gtest.h>

#include "player_test_world.h"

using namespace player_test;

namespace {

// Two figures four units apart on one floor. The one created first ends up steered, and the tests
// rely on that, so the order of the two Figure calls matters.
struct InputWorld : ::testing::Test {
  World w;
  game::QuoltPlayerController* steered = nullptr;
  game::QuoltPlayerController* other = nullptr;
  void SetUp() override {
    w.Floor();
    steered = w.Figure({0, 0, 0}, TestFigure(), game::QuoltPlayerData::BodyScales::Normal, "A");
    other = w.Figure({4, 0, 0}, TestFigure(), game::QuoltPlayerData::BodyScales::Normal, "B");
    w.Settle();
  }
  game::PlayerInput& In(game::QuoltPlayerController* c) { return *c->Component_Input(); }
};

}  // namespace

TEST_F(InputWorld, OnlyTheSteeredFigureTakesRequests) {
  ASSERT_TRUE(steered->Player_isActive());
  ASSERT_FALSE(other->Player_isActive());
  World::Key("space", true);
  // No frame runs between the key and this check: the request is recorded while the key event is
  // handled and then waits for a physics step.
  EXPECT_TRUE(In(steered).PendingJump());
  EXPECT_FALSE(In(other).PendingJump());
  World::Key("d", true);
  EXPECT_FLOAT_EQ(In(steered).HorizontalMove(), 1.0f);
  EXPECT_FLOAT_EQ(In(other).HorizontalMove(), 0.0f);
  EXPECT_FALSE(other->Player_isMoving());
  World::Key("d", false);
  World::Key("space", false);
  // After these frames the checks on other show that the keys neither pushed it nor used up its
  // jump.
  w.rt.RunFrames(40);
  EXPECT_NEAR(other->PlayerPos().x, 4.0f, 1e-3f);
  EXPECT_TRUE(other->Component_Move()->CanJump());
}

TEST_F(InputWorld, JumpIsRefusedWhileASizeRequestIsPendingButNotTheOtherWayRound) {
  World::Key("z", true);
  // The order of the two presses is the point. With z first the jump is refused; in the second
  // half space comes first and both requests stay pending.
  World::Key("space", true);
  EXPECT_TRUE(In(steered).PendingIncrease());
  EXPECT_FALSE(In(steered).PendingJump());
  World::Key("z", false);
  World::Key("space", false);
  w.rt.RunFrames(3);  // consumed by a physics step
  EXPECT_FALSE(In(steered).PendingIncrease());
  w.rt.RunFrames(40);
  World::Key("space", true);
  World::Key("x", true);
  EXPECT_TRUE(In(steered).PendingJump());
  EXPECT_TRUE(In(steered).PendingDecrease());
  World::Key("space", false);
  World::Key("x", false);
}

TEST_F(InputWorld, FrozenOrDeadFigureTakesOnlyAccept) {
  struct Case {
    bool frozen;
  };
  for (Case c : {Case{true}, Case{false}}) {
    if (c.frozen) {
      game::QuoltLevel::SetGameFreezeState(true);
    } else {
      // The second pass lifts the freeze before killing the figure, so each pass tests one cause
      // alone. It also leaves the level unfrozen at the end.
      game::QuoltLevel::SetGameFreezeState(false);
      steered->SetPlayer_isAlive(false);
    }
    World::Key("d", true);
    World::Key("space", true);
    World::Key("z", true);
    World::Key("c", true);
    World::Key("enter", true);
    EXPECT_FLOAT_EQ(In(steered).HorizontalMove(), 0.0f);
    EXPECT_FALSE(In(steered).PendingJump());
    EXPECT_FALSE(In(steered).PendingIncrease());
    EXPECT_FALSE(In(steered).PendingChange());
    EXPECT_TRUE(In(steered).PendingInteract());
    for (const char* k : {"d", "space", "z", "c", "enter"}) World::Key(k, false);
    w.rt.RunFrames(3);
    // Sets the alive flag back after both passes, although only the second one cleared it.
    steered->SetPlayer_isAlive(true);
  }
}

TEST_F(InputWorld, ChangeRequestSwitchesFiguresOnlyFromTheGround) {
  w.Tap("c");
  EXPECT_FALSE(steered->Player_isActive());
  EXPECT_TRUE(other->Player_isActive());
  EXPECT_EQ(game::QuoltLevel::TotalChanges(), 2);
  // In the air the request is dropped, not kept for the landing.
  other->Component_Rigidbody()->SetVelocity({0, 6});
  w.rt.RunFrames(6);
  ASSERT_FALSE(other->Player_isGrounded());
  w.Tap("c");
  // Long enough to land again. A request that had been kept would switch figures here and raise
  // the total above 2.
  w.rt.RunFrames(90);
  EXPECT_TRUE(other->Player_isActive());
  EXPECT_EQ(game::QuoltLevel::TotalChanges(), 2);
}

TEST_F(InputWorld, ReleasingTheDirectionStopsTheMovementStep) {
  World::Key("d", true);
  w.rt.RunFrames(30);
  EXPECT_TRUE(steered->Player_isMoving());
  World::Key("d", false);
  // Checked without running a frame, so the key release itself must clear the moving state, not
  // the next physics step.
  EXPECT_FALSE(steered->Player_isMoving());
  EXPECT_FLOAT_EQ(In(steered).HorizontalMove(), 0.0f);
}
