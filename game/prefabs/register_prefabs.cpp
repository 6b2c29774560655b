#include "game/prefabs/checkpoint_prefabs.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/prefab_registry.h"

// The other folders' builders, as they arrive in the tree.
#if __has_include("game/prefabs/FigurePrefab.cpp")
#include "game/prefabs/FigurePrefab.h"
#define QUOLT_HAS_FIGURE_PREFAB 1
#endif

namespace game {

void RegisterLevelPrefabs() {
  PrefabRegistry::Register("Checkpoint", BuildCheckpoint);
  PrefabRegistry::Register("Checkpoint_Tumo", BuildCheckpointTumo);
  PrefabRegistry::Register("Harmful", BuildHarmful);
  PrefabRegistry::Register("Ground", BuildGroundObject);
}

void RegisterAllPrefabs() {
  RegisterLevelPrefabs();
#ifdef QUOLT_HAS_FIGURE_PREFAB
  RegisterFigurePrefabs();
#endif
}

}  // namespace game
