// Recorded input tracks of the shipped levels, played headless through the
// runner: each track must get where it says without a death.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "game/core/drelm_singleton.h"
#include "game/level/checkpoint.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"

namespace {

struct Outcome {
  std::string lastCheckpoint = "none";
  int deaths = -1;
  bool steered = false;
};

// Notes, at every drawn frame, where the named figure stands in the level.
class LevelWatch : public engine::RuntimeSystem {
 public:
  LevelWatch(std::string figure, Outcome& out) : figure_(std::move(figure)), out_(out) {}
  void OnDraw() override {
    engine::GameObject* go = engine::GameObject::Find(figure_);
    auto* pj = go ? go->GetComponent<game::QuoltPlayerController>() : nullptr;
    if (!pj || !game::QuoltLevel::instance()) return;
    auto* data = game::QuoltLevel::instance()->PlayersDictionary().empty() ? nullptr
                                                                         : game::QuoltLevel::GetPlayerLevelData(pj);
    if (data && data->LastCheckpoint()) out_.lastCheckpoint = data->LastCheckpoint()->gameObject().name;
    out_.deaths = game::QuoltLevel::TotalDeads();
    out_.steered = pj->Player_isActive();
  }

 private:
  std::string figure_;
  Outcome& out_;
};

}  // namespace

TEST(LevelReplays, Level1TrackJumpsTheSpikesAndClaimsTheLastCheckpoint) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RunOptions options;
  options.headless = true;
  options.frames = 1300;
  options.scene = "Level_1";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-replays-data";
  options.replay = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_1_track.replay";
  Outcome outcome;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    ctx.runtime.AddSystem<LevelWatch>("Quolt", outcome);
  });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  EXPECT_EQ(outcome.lastCheckpoint, "Checkpoint_End");
  EXPECT_EQ(outcome.deaths, 0);
  EXPECT_TRUE(outcome.steered);
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
}
