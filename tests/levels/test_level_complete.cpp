// Level_1 played to its end headless: its track reaches the goal, which records the level
// (3 stars, the coins, the next level unlocked), sends one completion event and asks for the
// main menu 2.5 s later.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "engine/services/analytics.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/quolt_level.h"
#include "game/level_test_fixture.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"
#include "game/ui/hud_manager.h"

namespace {

struct Finish {
  float completedAt = -1;  // level time when the goal was reached
  float menuAt = -1;       // level time when the main menu was built
  float lastTime = -1;     // level time at the last drawn frame with a level
  int deaths = -1;
  game::Quolt::QuoltLevelData first, second;
};

// Watches, at every drawn frame, whether the goal was reached.
class GoalWatch : public engine::RuntimeSystem {
 public:
  explicit GoalWatch(Finish& out) : out_(out) {}
  void OnDraw() override {
    if (!game::QuoltLevel::instance()) return;
    lastTime_ = game::QuoltLevel::GetLevelTime();
    out_.lastTime = lastTime_;
    out_.deaths = game::QuoltLevel::TotalDeads();
    if (!goal_)
      if (engine::GameObject* go = engine::GameObject::Find("FinalObject"))
        goal_ = go->GetComponent<game::FinalObject>();
    if (goal_ && goal_->iscompleted && out_.completedAt < 0) out_.completedAt = lastTime_;
  }
  float lastTime() const { return lastTime_; }

 private:
  Finish& out_;
  engine::Handle<game::FinalObject> goal_;  // kept: the goal goes inactive when reached
  float lastTime_ = 0;
};

}  // namespace

TEST(LevelComplete, Level1TrackReachesTheGoalAndTheLevelIsRecorded) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RecordingAnalytics analytics;
  engine::RunOptions options;
  options.headless = true;
  options.frames = 2200;
  options.scene = "Level_1";
  options.seed = 1;
  options.replay = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_1_track.replay";
  Finish finish;
  GoalWatch* watch = nullptr;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    engine::Analytics::SetService(&analytics);  // after the run's own (an in-memory store and sink)
    game::GameManager::FixPersistenceData(12);  // the record the main menu would have made
    watch = ctx.runtime.AddSystem<GoalWatch>(finish);
    ctx.runtime.RegisterScene("MainScene", [&] {
      finish.menuAt = watch->lastTime();
      finish.first = game::GameManager::GetLevelJsonData(0);
      finish.second = game::GameManager::GetLevelJsonData(1);
    });
  });
  engine::Analytics::SetService(nullptr);
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();

  EXPECT_EQ(report.exitCode, 0) << report.error;
  ASSERT_GT(finish.completedAt, 0) << "the track never reached the goal";
  EXPECT_EQ(finish.deaths, 0);
  EXPECT_EQ(report.scene, "MainScene");
  EXPECT_NEAR(finish.menuAt - finish.completedAt, 2.5f, 0.05f);
  EXPECT_EQ(finish.first, game::Quolt::QuoltLevelData(3, 2));  // three stars, the two gems
  EXPECT_TRUE(finish.second.isAvaliable);
  int completions = 0;
  for (const auto& e : analytics.Events())
    if (e.name == "Level_Completed") ++completions;
  EXPECT_EQ(completions, 1);
  // The run's report: the clock and the figure as of the level's last frame (they are kept as
  // numbers while the frames run and written as the run ends).
  char clock[32];
  // (read from `finish`: the watch was a system of the run and went with it)
  std::snprintf(clock, sizeof clock, "%.2f", static_cast<double>(finish.lastTime));
  EXPECT_EQ(report.results["time"], clock);
  EXPECT_EQ(report.results["completed"], "true");
  EXPECT_EQ(report.results["figure"].rfind("Quolt ", 0), 0u) << report.results["figure"];
}

namespace {

class LevelPauseTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    engine::InputSystem::Reset();
    // Emptied first so that registration starts from a known state, whatever an earlier test
    // registered.
    game::PrefabRegistry::Clear();
    game::RegisterAllPrefabs();
  }
  void TearDown() override {
    engine::InputSystem::Reset();
    game::PrefabRegistry::Clear();
    LevelTest::TearDown();
  }
};

}  // namespace

TEST_F(LevelPauseTest, PauseStopsTheSteeredFigureAndTheClockAndResumeGivesThemBack) {
  game::LevelLoadResult r = game::LoadLevelFile(std::string(QUOLT_CONTENT_DIR) + "/../tests/levels/fixtures/walk.tmj");
  ASSERT_TRUE(r.ok);
  ASSERT_TRUE(StartLevel(r.level));
  auto* hud = dynamic_cast<game::Hud_Manager*>(game::QuoltLevel::HudCanvas());
  ASSERT_NE(hud, nullptr) << "a level built from a file has its HUD";
  auto* a = engine::GameObject::Find("A")->GetComponent<game::QuoltPlayerController>();
  ASSERT_TRUE(a->Player_isActive());
  runtime().RunFrames(30);  // settled on the floor

  hud->PauseStatusIgniter();
  const float x = a->PlayerPos().x;
  const float time = game::QuoltLevel::GetLevelTime();
  engine::InputSystem::Instance().OnKey("d", true);
  runtime().RunFrames(40);
  EXPECT_NEAR(a->PlayerPos().x, x, 0.02f);
  EXPECT_FLOAT_EQ(game::QuoltLevel::GetLevelTime(), time);  // paused time is not the player's
  engine::InputSystem::Instance().OnKey("d", false);

  hud->RestoreGameFromPauseMenu();
  engine::InputSystem::Instance().OnKey("d", true);
  runtime().RunFrames(40);
  EXPECT_GT(a->PlayerPos().x, x + 0.5f);
  EXPECT_NEAR(game::QuoltLevel::GetLevelTime() - time, 40 / 60.0f, 0.02f);
  engine::InputSystem::Instance().OnKey("d", false);
}
