#pragma once
// A small level for the moving objects' tests, on the layers of the shipped levels
// (content/physics): a floor on layer 9 tagged "Ground", a level controller with the
// shipped masks, and Quolt figures (layer 10) built by the figure prefab.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/asset_loading.h"
#include "game/core/drelm_singleton.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/figure_prefab.h"
#include "game/prefabs/physics_layers.h"

namespace objects_test {

struct World {
  engine::Runtime rt;
  game::QuoltLevel* level = nullptr;

  World() {
    engine::Log::SetQuiet(true);
    game::DrelmSingletons::ResetAll();
    game::QuoltLevel::ResetStatics();
    game::ClearPlayedLevelClips();
    engine::InputSystem::Reset();
    game::PhysicsLayers::Apply();
    engine::GameObject* go = engine::GameObject::Create("Level");
    level = go->AddComponentWith<game::QuoltLevel>(
        [](game::QuoltLevel& l) { l.levelLayerMasks = game::LoadLevelMasks("LevelLayerMasks"); });
  }
  ~World() {
    engine::InputSystem::Reset();
    game::QuoltLevel::ResetStatics();
    game::DrelmSingletons::ResetAll();
    engine::Log::SetQuiet(false);
  }

  // A static box by its centre and size (ground layer 9, tagged "Ground" unless told).
  engine::GameObject* Box(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                          int layer = game::PhysicsLayers::Ground, const std::string& tag = "Ground") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->tag = tag;
    go->layer = layer;
    go->transform().SetPosition({centre.x, centre.y, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
  }
  // Floor whose top is at y = 0.
  engine::GameObject* Floor(float width = 60) { return Box("Floor", {0, -0.5f}, {width, 1}); }

  // A Quolt figure with its feet at `at`; the first one added is steered.
  game::QuoltPlayerController* Figure(
      engine::Vec3 at, const std::string& name = "Quolt",
      game::QuoltPlayerData::BodyScales scale = game::QuoltPlayerData::BodyScales::Normal) {
    game::FigureAuthoredValues values;
    values.name = name;
    values.currentBodyScale = scale;
    engine::GameObject* root = engine::GameObject::Instantiate(game::FigurePrefab(values), at);
    auto* pj = root->GetComponent<game::QuoltPlayerController>();
    level->_levelFigures.push_back({pj, nullptr});
    return pj;
  }

  void Frames(int n) { rt.RunFrames(n); }
  static void Key(const char* key, bool down) { engine::InputSystem::Instance().OnKey(key, down); }
  void Seconds(float s) { rt.RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

  static int Played(const std::string& clip) {
    const auto& all = game::PlayedLevelClips();
    return static_cast<int>(std::count(all.begin(), all.end(), clip));
  }
};

}  // namespace objects_test
