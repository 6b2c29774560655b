#include "game/scenes/game_scenes.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/menu_scenes.h"
#include "game/ui/main_menu.h"

namespace game {

namespace {

// "Level_" followed by a number without leading zeros.
bool IsLevelName(const std::string& name) {
  const std::string prefix = "Level_";
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name[prefix.size()] == '0') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A level opened directly (not from the main menu) on a device with no record, or with no
// language chosen yet, gets the first-run set-up the main menu runs first, so its result is kept
// and its texts are found.
void FirstRunSetUpIfNeeded() {
  const Quolt::QuoltGamePersistence data = GameManager::GetPersistenceData();
  const bool recordUsable = data.formatVersion == Quolt::currentVersion && data.HasLevelList() && !data.StagesArray->empty();
  if (recordUsable && Language::IsSupportedLanguage(Language::GetGameLanguage())) return;
  const std::vector<QuoltLevelRef> levels = MainScene_Controller::LoadLevelReferences();
  GameManager::FixPersistenceData(static_cast<int>(levels.size()));
}

void BuildLevelScene(const std::string& name) {
  FirstRunSetUpIfNeeded();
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
  for (const std::string& name : engine::Resources::ListNames("levels")) {
    if (!IsLevelName(name)) continue;
    runtime.RegisterScene(name, [name] { BuildLevelScene(name); });
  }
}

}  // namespace game
