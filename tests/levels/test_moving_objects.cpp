// The moving objects as level-file classes: the moving-objects level
// (tests/levels/fixtures/moving_objects.tmj, the third level's earlier layout) reads clean
// and builds them with their authored values; unusable values are error lines with safe defaults.
#include <gtest/gtest.h>

#include <string>

#include "built_level_fixture.h"
#include "engine/log.h"
#include "engine/scene/game_object.h"
#include "game/level_test_fixture.h"
#include "game/objects/enemy_spike.h"
#include "game/objects/move_box.h"
#include "game/objects/move_platform.h"
#include "game/prefabs/box_prefabs.h"
#include "game/prefabs/enemy_prefabs.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/platform_prefabs.h"
#include "game/prefabs/prefab_registry.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Checks that platforms, falling and rising boxes and spike enemies get their settings from level
// data. One test loads a whole level file, finds the built objects by name and compares their
// fields with the authored values. The other skips the file: it makes authored objects in code,
// passes them to the builders one at a time and checks both the fallback value and the number of
// error lines. The error count is a running total, so it is read before and after, and only the
// difference is compared.
class MovingObjects : public leveltest::BuiltLevelTest {
 protected:
  // Gives null both when no object has the name and when the object lacks the component, so
  // callers assert on the result before using it.
  template <class T>
  static T* Named(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // The file, id, name and class set here make up the prefix of an error line, as in "test.tmj:
  // object 7 'MovePlatform' (MovePlatform)"; changing them breaks the text checks below.
  static game::AuthoredObject Authored(const char* cls, nlohmann::json props) {
    game::AuthoredObject o;
    o.file = "test.tmj";
    o.id = 7;
    o.name = cls;
    o.className = cls;
    o.isPoint = true;
    o.properties = std::move(props);
    return o;
  }
};

}  // namespace

TEST_F(MovingObjects, MovingObjectsLevelReadsCleanAndBuildsItsObjectsAsAuthored) {
  LogCapture log;
  const std::string file = std::string(QUOLT_CONTENT_DIR) + "/../tests/levels/fixtures/moving_objects.tmj";
  EXPECT_EQ(game::CheckLevelFile(file), 0);
  game::LevelLoadResult r = game::LoadLevelFile(file);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.errors, 0);
  // Stricter than the error counts above: any line that is not Info fails the test, and its text
  // is shown.
  for (const auto& line : log.lines())
    if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;

  auto* platform = Named<game::MovePlatform>("Platform");
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->moveClass, game::MovePlatform::MovePlatformClass::isHorizontal);
  EXPECT_FLOAT_EQ(platform->horizontalDistance, 4.8f);
  EXPECT_FLOAT_EQ(platform->moveSpeed, 1.5f);
  EXPECT_EQ(platform->platformObject.get()->layer, game::PhysicsLayers::Platform);

  auto* box = Named<game::MoveBox_Down>("Crusher");
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->fallDistance, 8);
  EXPECT_FLOAT_EQ(box->alertTime, 0.6f);
  EXPECT_NE(box->boxTransform.get()->layer, game::PhysicsLayers::Ground);

  auto* enemy = Named<game::EnemySpike>("Spiky");
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(enemy->enemyValues, nullptr);
  EXPECT_FLOAT_EQ(enemy->horizontalDistance, 1.5f);
  EXPECT_FLOAT_EQ(enemy->enemyParts.get()->transform().localScale().x, 0.8f);
}

TEST_F(MovingObjects, UnusableValuesAreErrorLinesWithSafeDefaults) {
  LogCapture log;
  // Taken before the first build, since the total of 5 checked near the end covers every build in
  // between.
  const int before = game::LevelErrorCount();
  auto str = [](const char* v) { return nlohmann::json{{"type", "string"}, {"value", v}}; };
  auto num = [](double v) { return nlohmann::json{{"type", "float"}, {"value", v}}; };

  GameObject* p = game::BuildMovePlatform(Authored("MovePlatform", {{"moveClass", str("diagonal")}}));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetComponent<game::MovePlatform>()->moveClass, game::MovePlatform::MovePlatformClass::isHorizontal);
  // The direction can also be authored as a number: 0 selects vertical and adds no error, unlike
  // the unknown word above, which falls back to horizontal.
  GameObject* v =
      game::BuildMovePlatform(Authored("MovePlatform", {{"moveClass", nlohmann::json{{"type", "int"}, {"value", 0}}}}));
  EXPECT_EQ(v->GetComponent<game::MovePlatform>()->moveClass, game::MovePlatform::MovePlatformClass::isVertical);

  GameObject* up = game::BuildMoveBoxUp(Authored(
      "MoveBox_Up", {{"upDistance", nlohmann::json{{"type", "int"}, {"value", -2}}}, {"sizeMultiplier", num(9)}}));
  // A negative distance ends as 0. Converted unchecked to a 32-bit unsigned value, -2 would turn
  // into 4294967295.
  EXPECT_EQ(up->GetComponent<game::MoveBox_Up>()->upDistance, 0u);
  // Only the falling box's size is limited to 1..5; the rising box takes any size above 0, and
  // a size of 0 or less is an error line naming the object and the default 1.
  struct UpCase {
    double authored;
    float size;
    bool error;
  };
  // 9 and 0.5 are kept as authored, which shows that neither the falling box's upper limit of 5
  // nor its lower limit of 1 applies here; 0 and -3 both become 1 with one error each.
  for (const UpCase& c : {UpCase{9, 9, false}, UpCase{0.5, 0.5f, false}, UpCase{0, 1, true}, UpCase{-3, 1, true}}) {
    const int errorsBefore = game::LevelErrorCount();
    LogCapture caseLog;
    GameObject* sized = game::BuildMoveBoxUp(Authored("MoveBox_Up", {{"sizeMultiplier", num(c.authored)}}));
    auto* box = sized->GetComponent<game::MoveBox_Up>();
    EXPECT_FLOAT_EQ(box->sizeMultiplier, c.size) << c.authored;
    // The size has to reach the transform's scale as well as the stored field, or the box would
    // keep its old size in the level.
    EXPECT_FLOAT_EQ(box->objectTranform.get()->transform().localScale().x, c.size) << c.authored;
    EXPECT_EQ(game::LevelErrorCount() - errorsBefore, c.error ? 1 : 0) << c.authored;
    EXPECT_EQ(caseLog.Contains("'MoveBox_Up' (MoveBox_Up): sizeMultiplier must be above 0"), c.error) << c.authored;
  }

  // The falling box pulls its size to the nearer end of 1..5: 0.2 becomes 1 and 9 becomes 5.
  // Neither adds to the error count.
  GameObject* down = game::BuildMoveBoxDown(Authored("MoveBox_Down", {{"sizeMultiplier", num(0.2)}}));
  EXPECT_FLOAT_EQ(down->GetComponent<game::MoveBox_Down>()->sizeMultiplier, 1);
  GameObject* bigDown = game::BuildMoveBoxDown(Authored("MoveBox_Down", {{"sizeMultiplier", num(9)}}));
  EXPECT_FLOAT_EQ(bigDown->GetComponent<game::MoveBox_Down>()->sizeMultiplier, 5);

  GameObject* e = game::BuildEnemySpike(Authored("EnemySpike", {{"enemyValues", str("Enemy_Nowhere")}}));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetComponent<game::EnemySpike>()->enemyValues, nullptr);
  // One each for the direction 'diagonal', the distance -2, the rising box sizes 0 and -3, and the
  // unknown enemy values. A new bad value added above must be counted here too.
  EXPECT_EQ(game::LevelErrorCount() - before, 5);
  EXPECT_TRUE(log.Contains("test.tmj: object 7 'MovePlatform' (MovePlatform): moveClass 'diagonal'"));
  EXPECT_TRUE(log.Contains("Enemy_Nowhere"));

  // Activated, the enemy without values stands still instead of failing.
  e->SetActive(true);
  // A few frames let the activated enemy run its own updates, where missing values would be used
  // if nothing guarded them.
  runtime().RunFrames(5);
  EXPECT_FALSE(e->GetComponent<game::EnemySpike>()->EnemyIsActive());
}
