// The color-gate level (tests/levels/fixtures/color_gates.tmj, the second level's
// earlier layout, played as level 2) headless with its recorded track: it is
// walked through with no death, both gates open in turn, every gem
// is collected once, the signs on the way open with their texts and the goal
// star completes the level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/checkpoint.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/objects/color_cube.h"
#include "game/objects/wooden_sign.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"

namespace {

// Plays one recorded run through the engine and judges it from outside the game. A system added to
// the runtime copies game state into a plain outcome struct as frames are drawn, and the test
// asserts on that struct once the run has returned, so no assertion needs a live level object.
// Some outcome fields keep the latest sample, while others latch or accumulate over the run.
// Process-wide state is reset before the run and again after it.
const std::string kFixtures = std::string(QUOLT_CONTENT_DIR) + "/../tests/levels/fixtures/";

// The defaults of deaths, coins and lastCheckpoint differ from the values the test expects, so a
// run in which no running level was ever sampled fails instead of passing as zero deaths.
struct ColorGatesOutcome {
  bool completed = false;  // the goal was reached
  int recordedStars = 0;   // the saved record of the level
  std::string lastCheckpoint = "none";
  int deaths = -1;
  int coins = -1;
  bool steered = false;
  game::Quolt::ColorCubeColor color = game::Quolt::ColorCubeColor::Null;
  std::set<game::Quolt::ColorCubeColor> colorsSeen;
  std::set<std::string> signsOpened;
  std::set<std::string> wrongSignTexts;
  bool blueGateSolidAtStart = false;
  bool redGateSolidAfterBlue = false;
};

// Samples in two stages: the goal and the saved stars are read whenever a level exists, the rest
// only while its game is running. The goal can therefore still be seen as reached after play has
// stopped.
class ColorGatesWatch : public engine::RuntimeSystem {
 public:
  explicit ColorGatesWatch(ColorGatesOutcome& out) : out_(out) {}
  void OnDraw() override {
    if (game::QuoltLevel::instance()) {
      if (!goal_)
        if (engine::GameObject* g = engine::GameObject::Find("FinalObject"))
          goal_ = g->GetComponent<game::FinalObject>();
      // Latches: once a draw has seen the goal completed, later draws cannot clear it.
      out_.completed |= goal_ && goal_->iscompleted;
      // Records are indexed from zero, so index 1 is level 2.
      out_.recordedStars = game::GameManager::GetLevelJsonData(1).levelStars;
    }
    game::QuoltLevel* level = game::QuoltLevel::instance();
    engine::GameObject* go = engine::GameObject::Find("Quolt");
    auto* pj = go ? go->GetComponent<game::QuoltPlayerController>() : nullptr;
    if (!pj || !level || !level->GameIsRunning()) return;
    if (auto* data = game::QuoltLevel::GetPlayerLevelData(pj); data && data->LastCheckpoint())
      out_.lastCheckpoint = data->LastCheckpoint()->gameObject().name;
    out_.deaths = game::QuoltLevel::TotalDeads();
    out_.coins = game::QuoltLevel::CollectedCoins();
    out_.steered = pj->Player_isActive();
    out_.color = level->ActiveColor();
    // The set is empty only on the first running sample, because the insert below follows in the
    // same draw. Moving that insert above this check would leave blueGateSolidAtStart false.
    if (out_.colorsSeen.empty()) {
      auto* blue = engine::GameObject::Find("Cube_Blue0");
      out_.blueGateSolidAtStart = blue && blue->GetComponent<game::ColorCube>()->IsActive();
    }
    // Overwritten on each sample while blue is active, so the last blue frame decides the result;
    // a missing cube counts as not solid.
    if (out_.color == game::Quolt::ColorCubeColor::Blue) {
      auto* red = engine::GameObject::Find("Cube_Red0");
      out_.redGateSolidAfterBlue = red && red->GetComponent<game::ColorCube>()->IsActive();
    }
    out_.colorsSeen.insert(out_.color);
    for (game::WoodenSign* sign : engine::GameObject::FindObjectsOfType<game::WoodenSign>()) {
      if (!sign->ActiveAnimator()) continue;
      out_.signsOpened.insert(sign->gameObject().name);
      // Compared on every draw while the sign is open, so a single frame with the wrong text is
      // enough to keep its name.
      if (sign->_textComponent->text != game::Language::GetREALLanString(sign->_langString))
        out_.wrongSignTexts.insert(sign->gameObject().name);
    }
  }

 private:
  ColorGatesOutcome& out_;
  engine::Handle<game::FinalObject> goal_;  // kept: the goal goes inactive when reached
};

}  // namespace

TEST(LevelReplays, ColorGatesTrackOpensBothGatesAndCollectsEveryGem) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RunOptions options;
  options.headless = true;
  options.frames = 1400;
  options.scene = "Level_2";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level2-replay-data";
  options.replay = kFixtures + "color_gates.replay";
  // Must outlive the run, since the watch writes through a reference to it.
  ColorGatesOutcome outcome;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    // Registered after the game's own scenes so that this entry takes over the name Level_2.
    ctx.runtime.RegisterScene("Level_2", [] {  // the fixture in place of the shipped level
      game::PhysicsLayers::Apply();
      EXPECT_TRUE(game::LoadLevelFile(kFixtures + "color_gates.tmj").ok);
    });
    game::GameManager::FixPersistenceData(12);  // the record the main menu would have made
    ctx.runtime.AddSystem<ColorGatesWatch>(outcome);
  });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  EXPECT_TRUE(outcome.completed) << "the track never reached the goal";
  EXPECT_GT(outcome.recordedStars, 0) << "the completed level was not recorded";
  EXPECT_EQ(outcome.lastCheckpoint, "Checkpoint_End");
  EXPECT_EQ(outcome.deaths, 0);
  EXPECT_TRUE(outcome.steered);
  EXPECT_EQ(outcome.coins, 1 + 1 + 5);
  EXPECT_TRUE(outcome.blueGateSolidAtStart);
  EXPECT_TRUE(outcome.redGateSolidAfterBlue);
  // An exact match: a sample with any third color, Null included, would fail here.
  EXPECT_EQ(outcome.colorsSeen, (std::set{game::Quolt::ColorCubeColor::Red, game::Quolt::ColorCubeColor::Blue}));
  EXPECT_EQ(outcome.color, game::Quolt::ColorCubeColor::Red);  // the red switch was the last one
  EXPECT_EQ(outcome.signsOpened, (std::set<std::string>{"Sign_Coins", "Sign_Switch", "Sign_Cubes"}));
  // An empty set would also result if no sign had opened; the check above rules that out.
  EXPECT_TRUE(outcome.wrongSignTexts.empty());
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
}
