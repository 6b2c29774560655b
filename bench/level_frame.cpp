// Level runtime costs: building Level_1 from its map, and one frame (update +
// physics) of the running level with its figures walking.
#include <benchmark/benchmark.h>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"

namespace {

// Declared first in each benchmark and therefore destroyed last, so the store and the prefab
// registry outlive the runtime that may use them.
struct Quiet {
  Quiet() {
    engine::Log::SetQuiet(true);
    store = engine::KeyValueStore::InMemory();
    engine::Prefs::SetStore(store.get());
    game::RegisterAllPrefabs();
  }
  ~Quiet() {
    // Withdraws the raw pointer while the store is still alive; the member itself is destroyed
    // only after this body ends.
    engine::Prefs::SetStore(nullptr);
    game::PrefabRegistry::Clear();
  }
  std::unique_ptr<engine::KeyValueStore> store;
};

void BM_LoadLevel1(benchmark::State& state) {
  Quiet quiet;
  // The map is read once, outside the timing. Each timed pass covers the singleton reset, the
  // runtime's construction and destruction, the layer setup and the build.
  auto map = game::LoadTiledMapFile(game::LevelFilePath("Level_1"));
  for (auto _ : state) {
    game::DrelmSingletons::ResetAll();
    engine::Runtime runtime;
    game::PhysicsLayers::Apply();
    benchmark::DoNotOptimize(game::BuildLevel(*map));
  }
}
BENCHMARK(BM_LoadLevel1)->Unit(benchmark::kMillisecond);

void BM_Level1Frame(benchmark::State& state) {
  Quiet quiet;
  game::DrelmSingletons::ResetAll();
  engine::InputSystem::Reset();
  engine::Runtime runtime;
  game::PhysicsLayers::Apply();
  game::LoadLevelFile(game::LevelFilePath("Level_1"));
  // These frames run untimed and before the key goes down, so start-up work stays out of the
  // figures.
  runtime.RunFrames(30);
  engine::InputSystem::Instance().OnKey("d", true);
  int frame = 0;
  for (auto _ : state) {
    // Walk right and back so that the figure keeps moving.
    if (++frame % 240 == 0) {
      // At frame 240 the quotient is 1, so "d" is released and "a" pressed; at 480 it is 2 and
      // they swap back.
      const bool right = (frame / 240) % 2 == 0;
      engine::InputSystem::Instance().OnKey("d", right);
      engine::InputSystem::Instance().OnKey("a", !right);
    }
    runtime.Frame();
  }
  engine::InputSystem::Reset();
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
