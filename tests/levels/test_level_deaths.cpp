// Deaths with the real figure: spikes kill through the figure's damage
// detector, two strips touched at once are one death, and the figure comes back
// at its last claimed checkpoint, at Normal, focused if it was steered.
#include <gtest/gtest.h>

#include "built_level_fixture.h"
#include "game/level/checkpoint.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/prefab_registry.h"

using game::QuoltLevel;
using game::QuoltPlayerController;

namespace {

class LevelDeathTest : public leveltest::BuiltLevelTest {};

}  // namespace

TEST_F(LevelDeathTest, TwoStripsAtOnceAreOneDeathAndTheRestoreIsAtTheLastCheckpoint) {
  game::LevelLoadResult r =
      game::LoadLevelFile(std::string(QUOLT_CONTENT_DIR) + "/../tests/levels/fixtures/spikes.tmj");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.errors, 0);
  ASSERT_TRUE(StartLevel(r.level));
  QuoltPlayerController* a = FigureNamed("A");
  QuoltPlayerController* b = FigureNamed("B");
  ASSERT_TRUE(a && b);
  runtime().RunFrames(30);  // settle on the floor
  EXPECT_TRUE(a->Player_isGrounded());

  // Claim the far checkpoint, then drop onto both spike strips at once.
  a->transform().SetPosition({13, 2.05f, 0});
  game::Checkpoint* far = CheckpointNamed("FarCP");
  ASSERT_TRUE(runtime().RunUntil([&] { return QuoltLevel::GetPlayerLevelData(a)->LastCheckpoint() == far; }, 120));
  a->SetCurrentBodyScale(QuoltPlayerController::BodyScales::Big);
  a->transform().SetPosition({9.25f, 2.3f, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return !a->Player_isAlive(); }, 60));
  runtime().RunFrames(30);
  EXPECT_EQ(QuoltLevel::TotalDeads(), 1);

  ASSERT_TRUE(runtime().RunUntil([&] { return a->Player_isAlive(); }, 240));
  EXPECT_EQ(a->CurrentBodyScale(), QuoltPlayerController::BodyScales::Normal);
  EXPECT_NEAR(a->PlayerPos().x, 13.0f, 0.05f);
  EXPECT_TRUE(a->Player_isActive());
  EXPECT_EQ(r.level->CameraTarget(), &a->gameObject());

  // The other figure, not steered, dies on its own and comes back unfocused at its start.
  b->transform().SetPosition({9.25f, 2.3f, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return !b->Player_isAlive(); }, 60));
  ASSERT_TRUE(runtime().RunUntil([&] { return b->Player_isAlive(); }, 240));
  EXPECT_FALSE(b->Player_isActive());
  EXPECT_TRUE(a->Player_isActive());
  EXPECT_NEAR(b->PlayerPos().x, 2.0f, 0.05f);
  EXPECT_EQ(QuoltLevel::TotalDeads(), 2);
}
