#pragma once
// The menu scenes in a fresh run: the services fixture, the three menu scenes registered, a
// recording advert service, a UI event system for taps, the input system reset, and stand-in
// level scenes ("Level_1" .. "Level_15": an empty object each) so entering a level can be seen.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock/clock.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/services/advert.h"
#include "engine/ui/event_system.h"
#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game/scenes/menu_scenes.h"
#include "game/ui/hud_language.h"
#include "game/ui/main_menu.h"
#include "game_core_fixture.h"

class MenuTest : public GameServicesTest {
 protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    engine::InputSystem::Reset();
    engine::Adverts::SetService(&adverts_);
    events_ = runtime().AddSystem<engine::UIEventSystem>();
    game::RegisterMenuScenes(runtime());
    for (int i = 1; i <= 15; ++i) {
      const std::string name = "Level_" + std::to_string(i);
      runtime().RegisterScene(name, [name] { engine::GameObject::Create("LevelStandIn_" + name); });
    }
  }
  void TearDown() override {
    engine::Clock::SetNowForTests(std::nullopt);
    GameServicesTest::TearDown();
    engine::Adverts::SetService(nullptr);
    engine::InputSystem::Reset();
  }

  engine::RecordingAdverts& adverts() { return adverts_; }
  engine::InputSystem& input() { return engine::InputSystem::Instance(); }
  const std::string& scene() { return runtime().activeSceneName(); }

  // Stores progress: `open` levels available (the first `completed` of them with 3 stars and 2 coins).
  void StoreProgress(int levels, int open, int completed, const char* language = "en") {
    game::Quolt::QuoltGamePersistence data;
    data.StagesArray.emplace();
    for (int i = 0; i < levels; ++i) {
      game::Quolt::QuoltLevelData d(i < open);
      if (i < completed) d = game::Quolt::QuoltLevelData(3, 2);
      data.StagesArray->push_back(d);
    }
    if (language) data.gameLanguage = language;
    data.logForFirstTime = true;
    game::GameManager::SavePersistenceData(data);
  }

  // Opens the main scene (optionally as if level `current` was entered since launch) and lets it start.
  void OpenMainScene(int current = -1) {
    game::GameManager::SetCurrentLevel(current);
    ASSERT_TRUE(runtime().LoadSceneNow("MainScene"));
    runtime().RunFrames(2);
  }
  game::MainLevels_Manager* Selector() { return engine::GameObject::FindObjectOfType<game::MainLevels_Manager>(true); }
  engine::GameObject* Title() {
    auto* c = engine::GameObject::FindObjectOfType<game::MainScene_Controller>();
    return c ? c->MainTitleHud.get() : nullptr;
  }
  void Key(const char* key, bool down) { input().OnKey(key, down); }
  // Presses and releases a key over two frames.
  void Tap(const char* key) {
    Key(key, true);
    runtime().Frame();
    Key(key, false);
    runtime().Frame();
  }

 private:
  engine::RecordingAdverts adverts_;
  engine::UIEventSystem* events_ = nullptr;
};
