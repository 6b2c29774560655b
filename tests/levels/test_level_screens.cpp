// The shipped levels load through the runner as named scenes and draw: a
// headless run of each writes a screenshot to the test artifacts (looked at by
// people, not compared) and reports no error lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"

TEST(LevelScenes, ShippedLevelsRunHeadlessAndDraw) {
  std::filesystem::create_directories(QUOLT_TEST_OUTPUT_DIR);
  for (const char* name : {"Level_1"}) {
    game::DrelmSingletons::ResetAll();
    game::QuoltLevel::ResetStatics();
    engine::LogCapture log;
    engine::RunOptions options;
    options.headless = true;
    options.frames = 90;
    options.scene = name;
    options.seed = 1;
    options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-scenes-data";
    options.screenshot = std::string(QUOLT_TEST_OUTPUT_DIR) + "/" + name + ".png";
    engine::RunReport report =
        engine::Run(options, [&](engine::RunContext& ctx) { game::RegisterGameScenes(ctx.runtime); });
    EXPECT_EQ(report.exitCode, 0) << report.error;
    EXPECT_EQ(report.scene, name);
    EXPECT_TRUE(report.screenshotWritten);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << name;
    for (const auto& line : log.lines())
      if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
    game::PrefabRegistry::Clear();
    game::QuoltLevel::ResetStatics();
  }
}
