// The physics sync passes over a body when nothing it reads changed (by the body clock).
// Played along every shipped track with the check on, no body it passed over would have
// come out otherwise from the full look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/runner.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "tests/levels/shipped_tracks.h"

namespace {

struct Looks {
  int checked = 0;
  int stale = 0;
};

// Reads the world's counts at every drawn frame (the world goes with the runtime).
class LookWatch : public engine::RuntimeSystem {
 public:
  LookWatch(engine::PhysicsWorld& world, Looks& out) : world_(world), out_(out) {}
  void OnDraw() override {
    out_.checked = world_.checkedSkippedLooks();
    out_.stale = world_.staleSkippedLooks();
  }

 private:
  engine::PhysicsWorld& world_;
  Looks& out_;
};

}  // namespace

TEST(LevelSync, BodiesPassedOverAlongEveryTrackWouldNotHaveChanged) {
  const std::vector<int> levels = shipped::Levels();
  ASSERT_FALSE(levels.empty());
  const std::string dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-sync-looks-data";
  for (int n : levels) {
    SCOPED_TRACE("Level_" + std::to_string(n));
    std::filesystem::remove_all(dataDir);
    engine::InputSystem::Reset();
    game::DrelmSingletons::ResetAll();
    game::QuoltLevel::ResetStatics();
    engine::RunOptions options;
    options.headless = true;
    options.frames = shipped::LastTrackFrame(shipped::Track(n)) + 60;
    options.scene = "Level_" + std::to_string(n);
    options.seed = 1;
    options.dataDir = dataDir;
    options.replay = shipped::Track(n).string();
    Looks looks;
    engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
      game::RegisterGameScenes(ctx.runtime);
      game::GameManager::FixPersistenceData(12);
      ctx.runtime.physics().SetCheckSkippedLooks(true);
      ctx.runtime.AddSystem<LookWatch>(ctx.runtime.physics(), looks);
    });
    game::PrefabRegistry::Clear();
    game::QuoltLevel::ResetStatics();
    engine::InputSystem::Reset();
    EXPECT_EQ(report.exitCode, 0) << report.error;
    EXPECT_GT(looks.checked, 0) << "no sync passed over a body: the check saw nothing";
    EXPECT_EQ(looks.stale, 0);
  }
}
