// The whole game as a player meets it: start-up, the language choice, the menu, Level_1
// played along its track to the goal, and back to the menu with the result kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/render/text_mesh.h"
#include "engine/replay/replay.h"
#include "engine/scene/game_object.h"
#include "engine/services/advert.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/core/game_manager.h"
#include "game/game_core_fixture.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/objects/wooden_sign.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/hud_manager.h"
#include "game/ui/main_menu.h"

namespace {

class GameFlowTest : public GameServicesTest {
 protected:
  // The advert recorder is installed and the prefab registry emptied before the game's scenes are
  // registered, so the scenes start from a known state whatever ran earlier.
  void SetUp() override {
    GameServicesTest::SetUp();
    engine::InputSystem::Reset();
    engine::Adverts::SetService(&adverts_);
    runtime().AddSystem<engine::UIEventSystem>();
    game::PrefabRegistry::Clear();
    game::RegisterGameScenes(runtime());
  }
  void TearDown() override {
    GameServicesTest::TearDown();
    game::PrefabRegistry::Clear();
    // The global service points at a member of this fixture, so it must be cleared before the
    // fixture is destroyed or it would dangle.
    engine::Adverts::SetService(nullptr);
    engine::InputSystem::Reset();
  }
  const std::string& scene() { return runtime().activeSceneName(); }
  bool RunUntilScene(const std::string& name, int maxFrames) {
    return runtime().RunUntil([&] { return scene() == name; }, maxFrames);
  }
  // Press and release each get their own frame; sent together, the press could be gone before a
  // frame had seen it.
  void Tap(const char* key) {
    engine::InputSystem::Instance().OnKey(key, true);
    runtime().Frame();
    engine::InputSystem::Instance().OnKey(key, false);
    runtime().Frame();
  }

 private:
  engine::RecordingAdverts adverts_;
};

TEST_F(GameFlowTest, FirstLaunchToLevelOneCompletedAndBackToTheMenu) {
  ASSERT_TRUE(runtime().LoadSceneNow("InitScene"));
  ASSERT_TRUE(RunUntilScene("LanguageScene", 30));
  runtime().RunFrames(5);
  engine::GameObject* english = engine::GameObject::Find("Button_en");
  ASSERT_NE(english, nullptr) << "a first launch asks for the language";
  english->GetComponent<engine::UIButton>()->Click();
  ASSERT_TRUE(RunUntilScene("MainScene", 120));
  runtime().RunFrames(5);
  EXPECT_EQ(game::Language::GetGameLanguage(), "en");
  // Level indices count from zero, so 1 is level 2. Checking the lock beforehand proves that
  // finishing level 1 is what opens it later.
  ASSERT_FALSE(game::GameManager::GetLevelJsonData(1).isAvaliable) << "level 2 starts locked";

  Tap("enter");  // the title's play: the level selection opens on level 1
  runtime().RunFrames(30);
  Tap("enter");  // enters level 1
  ASSERT_TRUE(RunUntilScene("Level_1", 120));

  // Level_1 along its track, from the level's first frame as in a direct run.
  auto track = engine::ReplayPlayer::Load(std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_1_track.replay");
  ASSERT_TRUE(track);
  // The player is added only once Level_1 is active, so the recorded input lines up with the
  // level's first frame and not with the menu.
  runtime().AddSystem<engine::ReplayPlayer>(std::move(*track));
  int deaths = 0;
  ASSERT_TRUE(runtime().RunUntil(
      [&] {
        // The total is copied on each frame while the level exists, since the instance may be gone
        // once the menu has loaded. The last copy is what the check below sees. The limit of 60 *
        // 60 frames is one minute of play at 60 frames a second.
        if (game::QuoltLevel::instance()) deaths = game::QuoltLevel::TotalDeads();
        return scene() == "MainScene";
      },
      60 * 60))
      << "the goal takes the player back to the menu";
  EXPECT_EQ(deaths, 0);
  runtime().RunFrames(5);

  // Index 0 is the level just played, and its stars are read from the stored data after the
  // return, not from the level object.
  const auto first = game::GameManager::GetLevelJsonData(0);
  EXPECT_EQ(first.levelStars, 3);
  EXPECT_TRUE(game::GameManager::GetLevelJsonData(1).isAvaliable) << "level 2 is unlocked";
  auto* selection = engine::GameObject::FindObjectOfType<game::MainLevels_Manager>();
  ASSERT_NE(selection, nullptr) << "back from a level, the menu opens on the level selection";
  EXPECT_TRUE(selection->gameObject().activeInHierarchy());
}

TEST_F(GameFlowTest, ALevelOpenedDirectlyOnAnEmptyStoreGetsTheFirstRunSetUp) {
  ASSERT_FALSE(engine::Prefs::HasKey("QuoltData"));
  ASSERT_FALSE(game::Language::IsSupportedLanguage(game::Language::GetGameLanguage()));
  engine::LogCapture log;
  ASSERT_TRUE(runtime().LoadSceneNow("Level_2"));  // it has a sign
  runtime().RunFrames(5);
  // The record the main menu would have made, in English.
  EXPECT_EQ(game::GameManager::GetPersistenceData().LevelCount(),
            static_cast<int>(game::MainScene_Controller::LoadLevelReferences().size()));
  EXPECT_TRUE(game::GameManager::GetLevelJsonData(0).isAvaliable);
  EXPECT_EQ(game::Language::GetGameLanguage(), "en");
  EXPECT_EQ(game::GameManager::GetLanguageJsonData(), "en");
  // Every text of the level (signs, HUD, the completion card) is found.
  int texts = 0;
  for (auto* t : engine::GameObject::FindObjectsOfType<engine::UIText>(true)) {
    ++texts;
    EXPECT_EQ(t->text.find("@NULL"), std::string::npos) << t->gameObject().name << ": " << t->text;
  }
  // A shown HUD text has its language text, not its key (texts of hidden panels are set when shown).
  auto* pauseHud = dynamic_cast<game::Hud_Manager*>(game::QuoltLevel::HudCanvas());
  ASSERT_NE(pauseHud, nullptr);
  pauseHud->PauseStatusIgniter();
  runtime().Frame();
  int shown = 0;
  for (auto* t : engine::GameObject::FindObjectsOfType<engine::UIText>()) {
    ++shown;
    EXPECT_NE(t->text.rfind("hud_", 0), 0u) << t->gameObject().name << " still shows its key";
  }
  EXPECT_GT(shown, 0);
  pauseHud->RestoreGameFromPauseMenu();
  for (auto* t : engine::GameObject::FindObjectsOfType<engine::TextMesh>(true)) {
    ++texts;
    EXPECT_EQ(t->text.find("@NULL"), std::string::npos) << t->gameObject().name << ": " << t->text;
  }
  EXPECT_GT(texts, 3);
  ASSERT_NE(engine::GameObject::FindObjectOfType<game::WoodenSign>(), nullptr);
  // The result is kept.
  auto* hud = dynamic_cast<game::Hud_Manager*>(game::QuoltLevel::HudCanvas());
  ASSERT_NE(hud, nullptr);
  hud->ShowCompletedHud();
  EXPECT_EQ(game::GameManager::GetLevelJsonData(1).levelStars, 3);
  EXPECT_TRUE(game::GameManager::GetLevelJsonData(2).isAvaliable);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // With a record and a language stored, opening a level leaves the record as it is.
  const std::string stored = engine::Prefs::GetString("QuoltData");
  ASSERT_TRUE(runtime().LoadSceneNow("Level_1"));
  runtime().RunFrames(2);
  EXPECT_EQ(engine::Prefs::GetString("QuoltData"), stored);
}

}  // namespace
