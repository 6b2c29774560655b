// Building a level from a map: every prefab class registered, a few frames run.
#include "engine/runtime.h"
#include "fuzz_common.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_map.h"
#include "game/prefabs/prefab_registry.h"

QUOLT_FUZZ_TARGET(level_build) {
  // The static initializer runs once per process, so registration is not repeated for each input.
  static const bool registered = [] {
    game::RegisterAllPrefabs();
    return true;
  }();
  (void)registered;
  auto map = game::ParseTiledMap(fuzz::Text(data, size), "fuzz.tmj");
  if (!map) return 0;
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  {
    // This scope destroys the runtime before the singletons and level statics are reset again,
    // leaving the resets to run after its teardown.
    engine::Runtime runtime;
    game::BuildLevel(*map);
    runtime.RunFrames(3);
  }
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  return 0;
}
