#pragma once
// A small level for figure tests: a headless runtime, a level controller with
// its layer masks, "Ground" boxes and one or more figures built by the figure
// prefab from a test Figure with round numbers.
#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/data_assets.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/player/damage_detector.h"
#include "game/player/player_collision.h"
#include "game/player/player_input.h"
#include "game/player/player_movement.h"
#include "game/player/player_size.h"
#include "game/player/player_sounds.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/figure_prefab.h"

namespace player_test {

constexpr int kGroundLayer = 6;
constexpr int kPlayerLayer = 8;
constexpr int kPlatformLayer = 9;

// Normal (step 1) values are the round ones: body circle radius 0.5, pelvis 0.5
// up at scale 1, jump force 300, walking speed 4, wall reach 0.6.
inline game::Figure TestFigure() {
  game::Figure f;
  f._playerColor = {0.35f, 0.75f, 0.95f, 1};
  f.landDelayDuration = {0.2f, 0.2f};
  f.jumpForce = {200, 600};
  f.changeForce = {0, 0};
  f.groundRadious = {0.1f, 0.3f};
  f.groundExtend = {0.2f, 0.6f};
  f.collisionRadius = {0.25f, 1.25f};
  f.figureAbsoluteHeight = {0.5f, 2.5f};
  f.figureWallRayDistance = {0.4f, 1.2f};
  f.wallBoxCollliderValue = {0.4f, 1.6f};
  f.figureSpeed = {4, 4};
  f.figureSize = {0.5f, 2.5f};
  f.figureHeight = {0.25f, 1.25f};
  f.legHeight = {-0.1f, -0.5f};
  f.legSeparation = {0.1f, 0.5f};
  f.legsSize = {0.05f, 0.25f};
  f.kneeLength = {0.05f, 0.25f};
  f.feetMaxDistance = {0.2f, 1.0f};
  f.feetSeparation = {0.1f, 0.5f};
  f.stepHeight = {0.1f, 0.5f};
  f.stepSpeed = {0.15f, 0.3f};
  f.stepForwardDistance = {0.1f, 0.5f};
  f.shoesGroundSeparation = {0.02f, 0.1f};
  f.shoesSize = {0.5f, 2.5f};
  f.shoeSeparation = {0.02f, 0.1f};
  f.stepHeightCurve = game::Curve::Linear(0, 0);
  f.landCurve = game::Curve::Linear(0, 0);  // no landing dip: the body box stays clear of the floor
  f.correctMultiplier = 0;
  f.minSpringValues = {2, 0.5f, 0.1f, 10};
  f.maxSpringValues = {2, 0.5f, 0.1f, 10};
  return f;
}

// Silent clips named after the set's fields, so a test can tell which one played.
inline std::shared_ptr<game::PlayerSounds> TestSounds() {
  auto s = std::make_shared<game::PlayerSounds>();
  auto clip = [](const char* name) { return engine::AudioClip::Silent(name, 8); };
  s->alertSound = clip("alert");
  s->jumpSound = clip("jump");
  s->landHardSound = clip("landHard");
  s->landSoftSound = clip("landSoft");
  s->growSound = clip("grow");
  s->shrinkSound = clip("shrink");
  s->steps = {clip("step1"), clip("step2")};
  s->popSound = clip("pop");
  s->deads = {clip("dead1"), clip("dead2")};
  return s;
}

struct World {
  engine::Runtime rt;
  game::QuoltLevel* level = nullptr;

  World() {
    game::DrelmSingletons::ResetAll();
    engine::InputSystem::Reset();
    engine::GameObject* go = engine::GameObject::Create("Level");
    level = go->AddComponentWith<game::QuoltLevel>([](game::QuoltLevel& l) {
      game::QuoltLayerMasks masks;
      masks.levelGroundLayerMask = (1u << kGroundLayer) | (1u << kPlatformLayer);
      masks.levelOnlyGroundLayerMask = 1u << kGroundLayer;
      masks.levelPlatformLayerMask = 1u << kPlatformLayer;
      masks.levelPlayerLayerMask = 1u << kPlayerLayer;
      l.levelLayerMasks = masks;
    });
  }
  ~World() {
    engine::InputSystem::Reset();
    game::QuoltLevel::ResetStatics();
    game::DrelmSingletons::ResetAll();
  }

  // A static box tagged "Ground" on the ground layer, by its centre and size.
  engine::GameObject* Box(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                          const std::string& tag = "Ground", int layer = kGroundLayer, bool trigger = false) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->tag = tag;
    go->layer = layer;
    go->transform().SetPosition({centre.x, centre.y, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }
  // Floor whose top is at y = 0.
  engine::GameObject* Floor() { return Box("Floor", {0, -0.5f}, {40, 1}); }

  // A figure standing with its origin at `at`; the first one added is steered
  // once the level has started.
  game::QuoltPlayerController* Figure(
      engine::Vec3 at, game::Figure figure = TestFigure(),
      game::QuoltPlayerData::BodyScales scale = game::QuoltPlayerData::BodyScales::Normal,
      const std::string& name = "Figure") {
    game::FigureAuthoredValues values;
    values.name = name;
    values.layer = kPlayerLayer;
    values.currentBodyScale = scale;
    // At Normal (scale 1, pelvis 0.5 up) the box spans y 0.1 .. 1.0, clear of the floor.
    values.bodyBoxWidth = 0.85f;
    values.bodyBoxBottom = -0.4f;
    values.bodyBoxTop = 0.5f;  // the top of the body circle
    values.figure = std::make_shared<game::Figure>(figure);
    values.sounds = TestSounds();
    engine::GameObject* root = engine::GameObject::Instantiate(game::FigurePrefab(values), at);
    auto* controller = root->GetComponent<game::QuoltPlayerController>();
    level->_levelFigures.push_back({controller, nullptr});
    return controller;
  }

  // Lets the level start, the figure settle and the size lock open.
  void Settle(int frames = 45) { rt.RunFrames(frames); }

  static void Key(const char* key, bool down) { engine::InputSystem::Instance().OnKey(key, down); }
  void Tap(const char* key) {
    Key(key, true);
    rt.RunFrames(2);
    Key(key, false);
  }
};

}  // namespace player_test
