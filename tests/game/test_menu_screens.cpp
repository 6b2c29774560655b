// Pictures of the menu scenes through the headless runner, written to the test output folder
// (menu_*.png) to be looked at; each run must reach its scene and draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/runtime.h"
#include "engine/services/advert.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game/scenes/menu_scenes.h"

namespace {

// Runs each menu scene headless for a set number of frames and saves a picture of its end. Each
// Shot names the scene to start in, the scene the run must end in, and a step that prepares the
// stored record. The singletons are reset before each run and after the last, so one shot's state
// does not reach the next.
struct Shot {
  const char* file;
  const char* scene;
  const char* expectedScene;
  int frames;
  std::function<void()> prepare;  // after the store is open
};

// Varies the previews: the four completed levels get 3, 2, 1 and 3 stars with 5, 6, 7 and 8 coins.
// The fifth is open without a result, and the other ten stay locked.
void StoreProgress() {
  game::Quolt::QuoltGamePersistence data;
  data.StagesArray.emplace();
  for (int i = 0; i < 15; ++i) {
    game::Quolt::QuoltLevelData d(i < 5);
    if (i < 4) d = game::Quolt::QuoltLevelData(3 - i % 3, 5 + i);
    data.StagesArray->push_back(d);
  }
  data.gameLanguage = "en";
  data.logForFirstTime = true;
  game::GameManager::SavePersistenceData(data);
  game::Language::SetGameLanguage("en");
}

}  // namespace

TEST(MenuScreens, EachMenuSceneDraws) {
  const std::filesystem::path out = std::filesystem::path(QUOLT_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(out);
  const Shot shots[] = {
      {"menu_startup.png", "InitScene", "InitScene", 1, [] {}},
      {"menu_language.png", "LanguageScene", "LanguageScene", 20, [] {}},
      {"menu_title.png", "MainScene", "MainScene", 30, [] { StoreProgress(); }},
      {"menu_selection.png", "MainScene", "MainScene", 90,
       [] {
         StoreProgress();
         // Level 5 is the open level without a result, so the strip is drawn with completed
         // previews on one side and locked ones on the other.
         game::GameManager::SetCurrentLevel(5);
       }},
      {"menu_selection_first.png", "MainScene", "MainScene", 90,
       [] {
         StoreProgress();
         game::GameManager::SetCurrentLevel(1);
       }},
      {"menu_advert.png", "AdvertShot", "AdvertShot", 60, [] { StoreProgress(); }},
  };
  engine::Log::SetQuiet(true);
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.file);
    game::DrelmSingletons::ResetAll();
    engine::RunOptions options;
    options.headless = true;
    options.scene = s.scene;
    options.frames = s.frames;
    options.seed = 1;
    options.screenshot = (out / s.file).string();
    // A picture left by an earlier run would satisfy the exists check below, so it goes first.
    std::filesystem::remove(options.screenshot);
    engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
      game::RegisterMenuScenes(ctx.runtime);
      ctx.runtime.RegisterScene("AdvertShot", [] {
        // With five levels open, level 6 is the first locked one. The scene builds the ordinary
        // main scene and then shows the local advert over it, under its own scene name.
        game::GameManager::SetCurrentLevel(6);
        game::BuildMainScene();
        engine::Adverts::Local().Initialize("0000000", true);
        engine::Adverts::Local().Show("rewardedVideo");
      });
      s.prepare();
    });
    EXPECT_EQ(report.exitCode, 0) << report.error;
    EXPECT_EQ(report.scene, s.expectedScene);
    EXPECT_TRUE(report.screenshotWritten);
    EXPECT_TRUE(std::filesystem::exists(options.screenshot));
  }
  game::DrelmSingletons::ResetAll();
  engine::Log::SetQuiet(false);
}
