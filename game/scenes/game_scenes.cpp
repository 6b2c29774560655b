#include "game/scenes/game_scenes.h"

#include <regex>
#include <string>

#include "engine/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"

namespace game {

namespace {

void BuildLevelScene(const std::string& name) {
  PhysicsLayers::Apply();
  auto path = engine::Resources::Find(name);
  LevelLoadResult result = LoadLevelFile(path ? path->string() : LevelFilePath(name));
  if (!result.ok) engine::Log::Error(name + ": the level could not be built");
}

}  // namespace

void RegisterGameScenes(engine::Runtime& runtime) {
  QuoltLevel::InstallUnloadHook(runtime);
  RegisterAllPrefabs();
  static const std::regex levelName(R"(Level_[1-9][0-9]*)");
  for (const std::string& name : engine::Resources::ListNames("levels")) {
    if (!std::regex_match(name, levelName)) continue;
    runtime.RegisterScene(name, [name] { BuildLevelScene(name); });
  }
}

}  // namespace game
