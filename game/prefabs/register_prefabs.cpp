/*
 * Connects the class names used in level files with the functions that build those objects.
 * `RegisterAllPrefabs` is the wide entry point: it registers the level's own builders first, then
 * those for the figure and the goal.
 */
#include "game/prefabs/background_prefab.h"
#include "game/prefabs/box_prefabs.h"
#include "game/prefabs/checkpoint_prefabs.h"
#include "game/prefabs/coin_prefabs.h"
#include "game/prefabs/color_prefabs.h"
#include "game/prefabs/decoration_prefab.h"
#include "game/prefabs/enemy_prefabs.h"
#include "game/prefabs/explanation_prefab.h"
#include "game/prefabs/figure_prefab.h"
#include "game/prefabs/goal_prefab.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/platform_prefabs.h"
#include "game/prefabs/prefab_registry.h"
#include "game/prefabs/sign_prefabs.h"

namespace game {

// The text is the key a level object's class is looked up by, so changing one here means changing
// the level files too. A new kind of object needs a line here besides its builder.
void RegisterLevelPrefabs() {
  PrefabRegistry::Register("Checkpoint", BuildCheckpoint);
  PrefabRegistry::Register("Checkpoint_Tumo", BuildCheckpointTumo);
  PrefabRegistry::Register("Harmful", BuildHarmful);
  PrefabRegistry::Register("Ground", BuildGroundObject);
  PrefabRegistry::Register("Decoration", BuildDecoration);
  PrefabRegistry::Register("ColorCube", BuildColorCube);
  PrefabRegistry::Register("ColorSwitch", BuildColorSwitch);
  PrefabRegistry::Register("Coin", BuildCoin);
  PrefabRegistry::Register("WoodenSign", BuildWoodenSign);
  PrefabRegistry::Register("WoodenArrow", BuildWoodenArrow);
  PrefabRegistry::Register("MoveBox_Down", BuildMoveBoxDown);
  PrefabRegistry::Register("MoveBox_Up", BuildMoveBoxUp);
  PrefabRegistry::Register("MovePlatform", BuildMovePlatform);
  PrefabRegistry::Register("SpringPlatform", BuildSpringPlatform);
  PrefabRegistry::Register("EnemySpike", BuildEnemySpike);
  PrefabRegistry::Register("Explanation", BuildExplanation);
  PrefabRegistry::Register("Background", BuildBackground);
}

// The order matters only if two groups use the same class name: registering a name again replaces
// the earlier builder, so the later group would win.
void RegisterAllPrefabs() {
  RegisterLevelPrefabs();
  RegisterFigurePrefabs();
  RegisterGoalPrefabs();
}

}  // namespace game
