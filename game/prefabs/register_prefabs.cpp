#include "game/prefabs/checkpoint_prefabs.h"
#include "game/prefabs/decoration_prefab.h"
#include "game/prefabs/goal_prefab.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/prefab_registry.h"
#include "game/prefabs/FigurePrefab.h"

namespace game {

void RegisterLevelPrefabs() {
  PrefabRegistry::Register("Checkpoint", BuildCheckpoint);
  PrefabRegistry::Register("Checkpoint_Tumo", BuildCheckpointTumo);
  PrefabRegistry::Register("Harmful", BuildHarmful);
  PrefabRegistry::Register("Ground", BuildGroundObject);
  PrefabRegistry::Register("Decoration", BuildDecoration);
}

void RegisterAllPrefabs() {
  RegisterLevelPrefabs();
  RegisterFigurePrefabs();
  RegisterGoalPrefabs();
}

}  // namespace game
