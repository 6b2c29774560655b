/*
 * Registers a builder that turns an authored figure object into a tagged, kinematic body with a
 * circle collider, a drawn child and the real controller. Registration does nothing if a builder
 * of that name exists, so call it after any real one has been registered.
 */
#pragma once
// Until the figure registers its own builder: "QuoltPlayerController" objects of
// a level file become a figure controller with a body on the figures' layer.
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/player/QuoltPlayerController.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"

namespace leveltest {

inline void RegisterStandInFigurePrefab() {
  if (game::PrefabRegistry::Has("QuoltPlayerController")) return;
  game::PrefabRegistry::Register("QuoltPlayerController", [](const game::AuthoredObject& obj) {
    engine::Prefab p;
    // The builder holds obj by reference, which works because Spawn receives the prefab inside
    // this same call; do not keep the prefab for later use.
    p.build = [&obj](engine::GameObject& go) {
      go.tag = "Player";
      go.layer = obj.Int("layer", game::PhysicsLayers::Player);
      go.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
      go.AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
      auto* body = engine::GameObject::Create("Body", &go.transform());
      body->transform().SetLocalPosition({0, 0.4f, 0});
      auto* r = body->AddComponent<engine::SpriteRenderer>();
      r->sprite = engine::Sprite::Create(
          engine::Images::GetOrCreate("stand_in_figure", [] { return engine::shapes::Circle(80); }), 100);
      r->color = {0.95f, 0.55f, 0.3f, 1};
      r->sortingOrder = 20;
      go.AddComponent<game::QuoltPlayerController>();
    };
    return obj.Spawn(p);
  });
}

}  // namespace leveltest
