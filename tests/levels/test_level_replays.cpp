// Recorded input tracks of the shipped levels, played headless through the
// runner: each track must get where it says without a death.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"

namespace {

struct Outcome {
  int deaths = -1;
  bool steered = false;
  float highest = -1;       // the figure's highest stand (feet), over the whole track
  int jumpShownFrame = -1;  // first drawn frame with the jump button remembered as met
  float jumpShownX = -1;    // where the figure stood then
};

// Notes, at every drawn frame, where the named figure stands in the level.
class LevelWatch : public engine::RuntimeSystem {
 public:
  LevelWatch(std::string figure, Outcome& out) : figure_(std::move(figure)), out_(out) {}
  void OnDraw() override {
    engine::GameObject* go = engine::GameObject::Find(figure_);
    auto* pj = go ? go->GetComponent<game::QuoltPlayerController>() : nullptr;
    if (!pj || !game::QuoltLevel::instance()) return;
    out_.deaths = game::QuoltLevel::TotalDeads();
    out_.steered = pj->Player_isActive();
    ++frame_;
    out_.highest = std::max(out_.highest, pj->PlayerPos().y);
    if (out_.jumpShownFrame < 0 && game::GameManager::GetUIButtonSetState("jumpButton")) {
      out_.jumpShownFrame = frame_;
      out_.jumpShownX = pj->PlayerPos().x;
    }
  }

 private:
  int frame_ = 0;
  std::string figure_;
  // A reference, so the outcome must outlive the run.
  Outcome& out_;
};

}  // namespace

// Level_1 introduces jumping through its jump sign: the button is not met when the level
// starts (the store is new), it is met once Quolt reaches the sign, before the first step,
// and the track then climbs to the summit against the left wall without a death.
TEST(LevelReplays, Level1TrackMeetsTheJumpSignBeforeTheFirstStepAndClimbsToTheSummit) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RunOptions options;
  options.headless = true;
  options.frames = 2000;
  options.scene = "Level_1";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-replays-data";
  std::filesystem::remove_all(options.dataDir);
  options.replay = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_1_track.replay";
  Outcome outcome;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    game::GameManager::FixPersistenceData(12);
    ctx.runtime.AddSystem<LevelWatch>("Quolt", outcome);
  });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  EXPECT_GT(outcome.jumpShownFrame, 1) << "the jump button must not be met before the sign";
  EXPECT_GT(outcome.jumpShownX, 7.0f);  // at the sign (x 8.5), not at the start (x 3)
  EXPECT_LT(outcome.jumpShownX, 9.6f);  // before the first step (x 10)
  EXPECT_GT(outcome.highest, 11.9f);    // up on the summit (its top at 12)
  EXPECT_EQ(outcome.deaths, 0);
  EXPECT_TRUE(outcome.steered);
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
}
