// Cost of figures per frame: N shipped figures on a floor, the steered one walking
// to and fro (update, physics step with the ground, platform and wall probes, legs,
// spring, face).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/figure_prefab.h"

namespace {

void FiguresWalking(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  game::DrelmSingletons::ResetAll();
  engine::InputSystem::Reset();
  {
    engine::Runtime rt;
    engine::GameObject* levelGo = engine::GameObject::Create("Level");
    auto* level = levelGo->AddComponentWith<game::QuoltLevel>([](game::QuoltLevel& l) {
      game::QuoltLayerMasks masks;
      masks.levelGroundLayerMask = 1u << 9;
      masks.levelOnlyGroundLayerMask = 1u << 9;
      masks.levelPlatformLayerMask = 1u << 11;
      masks.levelPlayerLayerMask = 1u << 10;
      l.levelLayerMasks = masks;
    });
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->tag = "Ground";
    floor->layer = 9;
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({4000, 1});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
      game::FigureAuthoredValues values;
      engine::GameObject* root = engine::GameObject::Instantiate(game::FigurePrefab(values), {i * 3.0f, 0, 0});
      level->_levelFigures.push_back({root->GetComponent<game::QuoltPlayerController>(), nullptr});
    }
    rt.RunFrames(60);
    // Back and forth, so the figures stay on the floor however long the run.
    engine::InputSystem& input = engine::InputSystem::Instance();
    int frame = 0;
    bool right = true;
    input.OnKey("d", true);
    for (auto _ : state) {
      if (++frame % 120 == 0) {
        input.OnKey(right ? "d" : "a", false);
        right = !right;
        input.OnKey(right ? "d" : "a", true);
      }
      rt.Frame();
    }
    input.OnKey(right ? "d" : "a", false);
    state.SetItemsProcessed(state.iterations() * count);
  }
  game::QuoltLevel::ResetStatics();
  game::DrelmSingletons::ResetAll();
  engine::InputSystem::Reset();
  engine::Log::SetQuiet(false);
}

}  // namespace

BENCHMARK(FiguresWalking)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
