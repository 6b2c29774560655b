#pragma once
// A level scene built by hand for the level controller's tests: a runtime, an
// in-memory store, fresh services and a QuoltLevel with the masks of the level
// files, plus small helpers to add figures and probe objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/storage/key_value_store.h"
#include "game/core/asset_loading.h"
#include "game/core/drelm_singleton.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game_core_fixture.h"

namespace leveltest {

// A registering level object that writes down what it receives.
class Probe : public game::QuoltObject {
 public:
  struct ColorSeen {
    game::Quolt::ColorCubeColor color;
    bool anyFigureSteered;
    int totalChanges;
  };
  std::vector<ColorSeen> colors;
  std::vector<bool> freezes;
  std::vector<bool> flagAtFreeze;             // GameIsFreezed() when the broadcast arrived
  std::vector<std::string>* order = nullptr;  // shared log of who heard a broadcast
  int interacts = 0;

  void SetGlobalColorValue(game::Quolt::ColorCubeColor c) override {
    bool steered = false;
    if (auto* l = game::QuoltLevel::instance())
      for (auto& [pj, data] : l->PlayersDictionary())
        if (pj && pj->Player_isActive()) steered = true;
    colors.push_back({c, steered, game::QuoltLevel::TotalChanges()});
  }
  void SetGlobalFreeze(bool f) override {
    freezes.push_back(f);
    flagAtFreeze.push_back(game::QuoltLevel::GameIsFreezed());
    if (order) order->push_back(gameObject().name);
  }
  void PlayerInteract() override { ++interacts; }

 protected:
  void Start() override { FindLevelReference(); }
};

// The services fixture (in-memory store, recording analytics, fresh singletons and runtime)
// with the level's static hub and clip log cleared around each test.
class LevelTest : public GameServicesTest {
 protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    game::QuoltLevel::ResetStatics();
    game::ClearPlayedLevelClips();
  }
  void TearDown() override {
    GameServicesTest::TearDown();
    game::QuoltLevel::ResetStatics();
  }

  game::QuoltLevel* MakeLevel(int levelInt, bool withMasks = true) {
    auto* go = engine::GameObject::Create("Level");
    return go->AddComponentWith<game::QuoltLevel>([&](game::QuoltLevel& l) {
      l._levelInt = levelInt;
      if (withMasks) l.levelLayerMasks = game::QuoltLayerMasks{1u << 9, 1u << 10, 1u << 11, 1u << 9};
    });
  }
  game::QuoltPlayerController* MakeFigure(const std::string& name, engine::Vec3 at = {}) {
    auto* go = engine::GameObject::Create(name);
    go->tag = "Player";
    go->transform().SetPosition(at);
    return go->AddComponent<game::QuoltPlayerController>();
  }
  Probe* MakeProbe(const std::string& name) { return engine::GameObject::Create(name)->AddComponent<Probe>(); }

  // Frames until the level's start routine has finished (false if it never does).
  bool StartLevel(game::QuoltLevel* level) {
    return runtime().RunUntil([level] { return level->GameIsRunning(); }, 10);
  }
};

}  // namespace leveltest
