#pragma once
// A level test whose levels are built from map files with every shipped
// prefab class registered, and ways to reach the built figures and checkpoints.
#include <string>

#include "engine/scene/game_object.h"
#include "game/level/checkpoint.h"
#include "game/level_test_fixture.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/prefab_registry.h"

namespace leveltest {

inline std::string LevelFixture(const char* name) {
  return std::string(QUOLT_CONTENT_DIR) + "/../tests/levels/fixtures/" + name;
}

class BuiltLevelTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    game::PrefabRegistry::Clear();
    game::RegisterAllPrefabs();
  }
  void TearDown() override {
    game::PrefabRegistry::Clear();
    LevelTest::TearDown();
  }
  static game::QuoltPlayerController* FigureNamed(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<game::QuoltPlayerController>() : nullptr;
  }
  static game::Checkpoint* CheckpointNamed(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<game::Checkpoint>() : nullptr;
  }
};

}  // namespace leveltest
