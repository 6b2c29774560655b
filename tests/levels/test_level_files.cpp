// Level files end to end: a map becomes a running level (ground, objects by
// class, the controller's references), malformed files and unknown classes are
// error lines, and a figure comes back at its last claimed checkpoint.
#include <gtest/gtest.h>

#include <algorithm>

#include "built_level_fixture.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/level/checkpoint.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"

using engine::LogCapture;
using engine::LogLevel;
using game::QuoltLevel;
using game::QuoltPlayerController;

namespace {

std::string Fixture(const char* name) { return leveltest::LevelFixture(name); }

// Adds nothing to the shared fixture but a suite name. The tests load a map first and call
// StartLevel afterwards, so what loading builds can be checked apart from what starting does.
class LevelFileTest : public leveltest::BuiltLevelTest {};

}  // namespace

TEST_F(LevelFileTest, MapBecomesARunningLevel) {
  LogCapture log;
  game::LevelLoadResult r = game::LoadLevelFile(Fixture("walk.tmj"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.errors, 0);
  // The tests find six placed objects of this map by name: A, B, C, StartCP, MidCP and Spikes. The
  // ground is reported separately, through groundShapes.
  EXPECT_EQ(r.objectsBuilt, 6);
  // Two connected areas of ground tiles: one outline, walls and floor merged.
  EXPECT_EQ(r.groundShapes, 1);
  engine::GameObject* ground = engine::GameObject::Find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->tag, "Ground");
  EXPECT_EQ(ground->layer, 9);
  EXPECT_EQ(ground->GetComponents<engine::ChainCollider2D>().size(), 1u);
  engine::GameObject* spikes = engine::GameObject::Find("Spikes");
  ASSERT_NE(spikes, nullptr);
  EXPECT_EQ(spikes->tag, "Harmful");
  ASSERT_NE(spikes->GetComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_TRUE(spikes->GetComponent<engine::BoxCollider2D>()->isTrigger());

  QuoltLevel* level = r.level;
  ASSERT_EQ(level, QuoltLevel::instance());
  EXPECT_EQ(level->_levelInt, 7);
  EXPECT_EQ(level->startColor, game::Quolt::ColorCubeColor::Red);
  // The list keeps an empty entry in its place, so code walking it must expect a null pj. After
  // the start the players' dictionary holds just the three real figures.
  ASSERT_EQ(level->_levelFigures.size(), 4u);
  EXPECT_FALSE(level->_levelFigures[1].pj);  // the empty entry
  // A mask with one bit per layer: layer 10 gives 1 << 10, which is 1024. Figure C is checked to
  // be on that layer below.
  EXPECT_EQ(QuoltLevel::LevelPlayerLayerMask(), 1u << 10);

  ASSERT_TRUE(StartLevel(level));
  QuoltPlayerController* a = FigureNamed("A");
  QuoltPlayerController* b = FigureNamed("B");
  QuoltPlayerController* c = FigureNamed("C");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(level->PlayersDictionary().size(), 3u);
  EXPECT_EQ(c->gameObject().layer, 10);  // no layer of its own: the layer file's for its class
  EXPECT_TRUE(a->Player_isActive());
  game::Checkpoint* start = CheckpointNamed("StartCP");
  EXPECT_EQ(QuoltLevel::GetPlayerLevelData(a)->LastCheckpoint(), start);
  EXPECT_EQ(QuoltLevel::GetPlayerLevelData(b)->LastCheckpoint(), start);
  // C has no start checkpoint in the map, so null is a legal answer for a living figure.
  EXPECT_EQ(QuoltLevel::GetPlayerLevelData(c)->LastCheckpoint(), nullptr);
  // Figures stand where the map puts them (settling on the floor), not at their checkpoint.
  EXPECT_NEAR(b->PlayerPos().x, 3.0f, 0.05f);
  // B's start checkpoint is at x 2.5 and the map puts B at 3.0, so the x tolerance of 0.05 tells
  // the two apart. The height gets a wider one for the settling.
  EXPECT_NEAR(b->PlayerPos().y, 2.0f, 0.15f);

  ASSERT_NE(QuoltLevel::VirtualCameraComponent(), nullptr);
  EXPECT_EQ(QuoltLevel::VirtualCameraComponent()->Target(), &a->gameObject());
  // Three steps go from A to B to C and back to A, so the cycle passes over the empty entry. The
  // camera's target has to change along with the focus.
  QuoltLevel::FigureCycle(false);
  EXPECT_TRUE(b->Player_isActive());
  EXPECT_EQ(QuoltLevel::VirtualCameraComponent()->Target(), &b->gameObject());
  QuoltLevel::FigureCycle(false);
  EXPECT_TRUE(c->Player_isActive());
  QuoltLevel::FigureCycle(false);
  EXPECT_TRUE(a->Player_isActive());
}

TEST_F(LevelFileTest, RestoreIsAtTheLastClaimedCheckpointAtNormalAndFocused) {
  game::LevelLoadResult r = game::LoadLevelFile(Fixture("walk.tmj"));
  ASSERT_TRUE(r.ok);
  ASSERT_TRUE(StartLevel(r.level));
  QuoltPlayerController* a = FigureNamed("A");
  QuoltPlayerController* b = FigureNamed("B");
  game::Checkpoint* mid = CheckpointNamed("MidCP");
  // Moving the figure does not claim the checkpoint by itself. That happens while frames run, so
  // the test waits for it, up to 120 frames.
  a->transform().SetPosition({8, 2, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return QuoltLevel::GetPlayerLevelData(a)->LastCheckpoint() == mid; }, 120));

  // Dies steered and big, away from any checkpoint.
  a->transform().SetPosition({12.5f, 2, 0});
  // A size other than Normal, so that the check after the restore shows the size was really put
  // back.
  a->SetCurrentBodyScale(QuoltPlayerController::BodyScales::Huge);
  a->DestroyQuoltPlayerLife();
  a->DestroyQuoltPlayerLife();  // a second hit while dead is nothing
  EXPECT_EQ(QuoltLevel::TotalDeads(), 1);
  EXPECT_FALSE(a->Player_isAlive());
  // At 60 frames a second 180 frames are exactly 3 s, and the five more leave room for the restore
  // itself.
  runtime().RunFrames(185);  // a little over 3 s
  EXPECT_TRUE(a->Player_isAlive());
  EXPECT_EQ(a->CurrentBodyScale(), QuoltPlayerController::BodyScales::Normal);
  // The checkpoint's x, 8, and not 12.5, where the figure died.
  EXPECT_NEAR(a->PlayerPos().x, 8.0f, 0.05f);
  EXPECT_NEAR(a->PlayerPos().y, 2.0f, 0.05f);
  EXPECT_TRUE(a->Player_isActive());
  EXPECT_EQ(r.level->CameraTarget(), &a->gameObject());

  // A figure that dies while another is steered comes back without focus.
  b->DestroyQuoltPlayerLife();
  runtime().RunFrames(185);
  EXPECT_TRUE(b->Player_isAlive());
  EXPECT_FALSE(b->Player_isActive());
  EXPECT_TRUE(a->Player_isActive());
  EXPECT_NEAR(b->PlayerPos().x, 2.5f, 0.05f);  // its start checkpoint
  // The count is the level's, not a figure's: one death of A and one of B.
  EXPECT_EQ(QuoltLevel::TotalDeads(), 2);
}

// A file that cannot be read must leave no trace in the scene, and the two ways to fail have to be
// told apart by their messages.
TEST_F(LevelFileTest, MalformedFileIsOneErrorLineAndBuildsNothing) {
  LogCapture log;
  game::LevelLoadResult r = game::LoadLevelFile(Fixture("malformed.tmj"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(log.Count(LogLevel::Error, "malformed.tmj: not a valid JSON document"), 1);
  // The count without a text covers every error, so together with the line above it proves there
  // was no second message. It has to come before the missing file adds its own.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(QuoltLevel::instance(), nullptr);
  EXPECT_EQ(runtime().activeScene().objectCount(), 0);

  game::LevelLoadResult missing = game::LoadLevelFile(Fixture("nowhere.tmj"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(log.Count(LogLevel::Error, "nowhere.tmj: level file not found"), 1);
}

// Mistakes inside a readable map do not stop the load: the result is still ok, the faults are
// counted in errors, and the rest of the level is built and can start.
TEST_F(LevelFileTest, UnknownClassAndBadValuesAreErrorLinesNamingFileAndObject) {
  LogCapture log;
  game::LevelLoadResult r = game::LoadLevelFile(Fixture("unknown_class.tmj"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "unknown_class.tmj: object 2 'Mystery' (FlyingSaucer): unknown class 'FlyingSaucer'; the object "
                      "is skipped"),
            1);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "unknown_class.tmj: map: property '_levelFigures[0].startCheckpoint' "
                      "refers to object 9, which is not a checkpoint"),
            1);
  // A value of the wrong type is a warning, not an error: the object is still built, with 0.6 as
  // its trigger area.
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "unknown_class.tmj: object 4 'Broken' (Checkpoint): property 'triggerArea' should be a number; "
                      "the default is used"),
            1);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "unknown_class.tmj: map: property '_levelFigures[one].pj' is not of the form _levelFigures[i].pj "
                      "or _levelFigures[i].startCheckpoint"),
            1);
  // The unknown class, the reference to a non-checkpoint and the badly formed property name. The
  // warning is not counted.
  EXPECT_EQ(r.errors, 3);
  EXPECT_EQ(engine::GameObject::Find("Mystery"), nullptr);
  ASSERT_NE(CheckpointNamed("Broken"), nullptr);
  EXPECT_FLOAT_EQ(CheckpointNamed("Broken")->triggerArea, 0.6f);
  EXPECT_TRUE(StartLevel(r.level));

  // The check tool finds the same problems without building anything.
  log.Clear();
  // The same 3 as the load reported, so the warning is left out of this count as well.
  EXPECT_EQ(game::CheckLevelFile(Fixture("unknown_class.tmj")), 3);
}

TEST_F(LevelFileTest, ShippedLevelsAreClean) {
  for (const char* name : {"Level_1"}) {
    LogCapture log;
    EXPECT_EQ(game::CheckLevelFile(game::LevelFilePath(name)), 0) << name;
    // The check's return value leaves warnings out, so each captured line is turned into a failure
    // here and a shipped level may not log even a warning.
    for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
  }
}
