// Every shipped level, content/levels/Level_N.tmj, loads without an error line and has a
// track, content/levels/replays/Level_N_track.replay, that plays it headless to its goal with
// no death: the HUD's completion is reached and the level is recorded with its stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"
#include "tests/levels/shipped_tracks.h"

namespace {

namespace fs = std::filesystem;

using shipped::LastTrackFrame;

struct Outcome {
  int level = 0;
  bool hasNext = true;  // the last level has no next one to unlock
  bool completed = false;
  int deaths = -1;
  game::Quolt::QuoltLevelData recorded, next;  // the saved records of this level and the next
};

class GoalWatch : public engine::RuntimeSystem {
 public:
  explicit GoalWatch(Outcome& out) : out_(out) {}
  void OnDraw() override {
    if (!game::QuoltLevel::instance()) return;
    out_.deaths = game::QuoltLevel::TotalDeads();
    if (!goal_)
      if (engine::GameObject* go = engine::GameObject::Find("FinalObject"))
        goal_ = go->GetComponent<game::FinalObject>();
    if (goal_ && goal_->iscompleted) out_.completed = true;
    out_.recorded = game::GameManager::GetLevelJsonData(out_.level - 1);
    if (out_.hasNext) out_.next = game::GameManager::GetLevelJsonData(out_.level);
  }

 private:
  Outcome& out_;
  engine::Handle<game::FinalObject> goal_;  // kept: the goal goes inactive when reached
};

}  // namespace

TEST(ShippedLevels, EveryLevelIsCleanAndItsTrackCompletesItWithoutADeath) {
  const std::vector<int> levels = shipped::Levels();
  ASSERT_FALSE(levels.empty());
  // The levels are played one after the other on one record, as a player would, starting
  // from no record at all (never from what an earlier run of this test left).
  const std::string dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/shipped-levels-data";
  fs::remove_all(dataDir);
  for (int n : levels) {
    SCOPED_TRACE("Level_" + std::to_string(n));
    const fs::path track = shipped::Track(n);
    ASSERT_TRUE(fs::exists(track)) << track.filename() << " is missing";

    engine::InputSystem::Reset();
    game::DrelmSingletons::ResetAll();
    game::QuoltLevel::ResetStatics();
    engine::RunOptions options;
    options.headless = true;
    options.frames = LastTrackFrame(track) + 60;
    options.scene = "Level_" + std::to_string(n);
    options.seed = 1;
    options.dataDir = dataDir;
    options.replay = track.string();
    Outcome outcome;
    outcome.level = n;
    outcome.hasNext = n < *std::max_element(levels.begin(), levels.end());
    engine::LogCapture log;
    engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
      game::RegisterGameScenes(ctx.runtime);
      game::GameManager::FixPersistenceData(12);
      ctx.runtime.AddSystem<GoalWatch>(outcome);
    });
    game::PrefabRegistry::Clear();
    game::QuoltLevel::ResetStatics();
    engine::InputSystem::Reset();

    EXPECT_EQ(report.exitCode, 0) << report.error;
    std::string errors;
    for (const engine::LogLine& line : log.lines())
      if (line.level == engine::LogLevel::Error) errors += line.text + "\n";
    EXPECT_TRUE(errors.empty()) << errors;
    EXPECT_TRUE(outcome.completed) << "the track never reached the goal";
    EXPECT_EQ(outcome.deaths, 0);
    EXPECT_GT(outcome.recorded.levelStars, 0) << "the level was not recorded";
    if (outcome.hasNext) {
      EXPECT_TRUE(outcome.next.isAvaliable) << "the next level is still locked";
    }
  }
}
