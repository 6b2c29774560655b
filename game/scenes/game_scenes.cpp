#include "game/scenes/game_scenes.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "game/core/quolt_settings.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/menu_scenes.h"

namespace game {

namespace {

// "Level_" followed by a number without leading zeros.
bool IsLevelName(const std::string& name) {
  const std::string prefix = "Level_";
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name[prefix.size()] == '0') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

void BuildLevelScene(const std::string& name) {
  PhysicsLayers::Apply();
  auto path = engine::Resources::Find(name);
  const bool isMap = path && path->extension() == ".tmj";
  LevelLoadResult result = LoadLevelFile(isMap ? path->string() : LevelFilePath(name));
  if (!result.ok) engine::Log::Error(name + ": the level could not be built");
}

}  // namespace

void RegisterGameScenes(engine::Runtime& runtime) {
  QuoltLevel::InstallUnloadHook(runtime);
  RegisterAllPrefabs();
  RegisterMenuScenes(runtime);
  // The player's settings reach the sound and the window before the first scene.
  QuoltSettings::ApplyStored();
  for (const std::string& name : engine::Resources::ListNames("levels")) {
    if (!IsLevelName(name)) continue;
    runtime.RegisterScene(name, [name] { BuildLevelScene(name); });
  }
}

}  // namespace game
