// The moving-objects level (tests/levels/fixtures/moving_objects.tmj, the third level's
// earlier layout, played as level 3) headless with its recorded track: the spike enemy jumped, the moving
// platform ridden across the spiked pit, the falling box passed, the last checkpoint
// claimed, the goal star reached (the level is completed and recorded), and no death.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/checkpoint.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"
#include "game/objects/enemy_spike.h"
#include "game/objects/move_box.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"

namespace {

const std::string kFixtures = std::string(QUOLT_CONTENT_DIR) + "/../tests/levels/fixtures/";

struct Outcome {
  bool completed = false;  // the goal was reached
  int recordedStars = 0;   // the saved record of the level
  std::string lastCheckpoint = "none";
  int deaths = -1;
  bool steered = false;
  float rideStartX = 0, rideEndX = 0;  // where the figure stood on the platform first and last
  bool rode = false;
  bool boxFell = false;
  bool enemyWalked = false;
  float maxX = 0;
};

class MovingObjectsWatch : public engine::RuntimeSystem {
 public:
  explicit MovingObjectsWatch(Outcome& out) : out_(out) {}
  void OnDraw() override {
    if (game::QuoltLevel::instance()) {
      if (!goal_)
        if (engine::GameObject* g = engine::GameObject::Find("FinalObject"))
          goal_ = g->GetComponent<game::FinalObject>();
      out_.completed |= goal_ && goal_->iscompleted;
      out_.recordedStars = game::GameManager::GetLevelJsonData(2).levelStars;
    }
    engine::GameObject* go = engine::GameObject::Find("Quolt");
    auto* pj = go ? go->GetComponent<game::QuoltPlayerController>() : nullptr;
    if (!pj || !game::QuoltLevel::instance()) return;
    if (!game::QuoltLevel::instance()->PlayersDictionary().empty())
      if (auto* data = game::QuoltLevel::GetPlayerLevelData(pj); data && data->LastCheckpoint())
        out_.lastCheckpoint = data->LastCheckpoint()->gameObject().name;
    out_.deaths = game::QuoltLevel::TotalDeads();
    out_.steered = pj->Player_isActive();
    out_.maxX = std::max(out_.maxX, pj->PlayerPos().x);
    if (pj->Player_isPlatformGrounded()) {
      if (!out_.rode) out_.rideStartX = pj->PlayerPos().x;
      out_.rode = true;
      out_.rideEndX = pj->PlayerPos().x;
    }
    if (engine::GameObject* box = engine::GameObject::Find("Crusher"))
      if (auto* b = box->GetComponent<game::MoveBox_Down>(); b && b->boxTransform.get())
        out_.boxFell |= b->boxTransform.get()->transform().position().y < 3;
    if (engine::GameObject* enemy = engine::GameObject::Find("Spiky"))
      if (auto* e = enemy->GetComponent<game::EnemySpike>()) out_.enemyWalked |= e->MoveDirection() < 0;
  }

 private:
  Outcome& out_;
  engine::Handle<game::FinalObject> goal_;  // kept: the goal goes inactive when reached
};

}  // namespace

TEST(MovingObjectsTrack, JumpsTheEnemyRidesThePlatformPassesTheBoxAndClaimsTheLastCheckpoint) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RunOptions options;
  options.headless = true;
  options.frames = 1200;
  options.scene = "Level_3";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level3-track-data";
  options.replay = kFixtures + "moving_objects.replay";
  Outcome outcome;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    ctx.runtime.RegisterScene("Level_3", [] {  // the fixture in place of the shipped level
      game::PhysicsLayers::Apply();
      EXPECT_TRUE(game::LoadLevelFile(kFixtures + "moving_objects.tmj").ok);
    });
    game::GameManager::FixPersistenceData(12);  // the record the main menu would have made
    ctx.runtime.AddSystem<MovingObjectsWatch>(outcome);
  });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  EXPECT_TRUE(outcome.completed) << "the track never reached the goal";
  EXPECT_GT(outcome.recordedStars, 0) << "the completed level was not recorded";
  EXPECT_EQ(outcome.deaths, 0);
  EXPECT_EQ(outcome.lastCheckpoint, "Checkpoint_End");
  EXPECT_TRUE(outcome.steered);
  EXPECT_TRUE(outcome.enemyWalked) << "the enemy patrols";
  ASSERT_TRUE(outcome.rode);
  EXPECT_GT(outcome.rideEndX - outcome.rideStartX, 4.0f) << "carried across the pit";
  EXPECT_TRUE(outcome.boxFell) << "the falling box saw the figure and dropped";
  EXPECT_GT(outcome.maxX, 32.0f);
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
}
