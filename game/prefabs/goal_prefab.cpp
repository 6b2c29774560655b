/*
 * Turns one authored map object into a goal: a circle collider and a FinalObject component on the
 * body, with the halo and star on a child of it. BuildFinalObject checks the size, fills a prefab
 * and hands it to the object's Spawn; the size scales the collider, both sprites and the bobbing
 * alike. RegisterGoalPrefabs has to run before a level is built, because the loader finds the
 * builder by its class name.
 */
#include "game/prefabs/goal_prefab.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/anim/tween.h"
#include "engine/physics/collider2d.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/prefab_registry.h"
#include "game/ui/goal_final_object.h"

namespace game {

namespace {

constexpr float kPpu = 144;

engine::SpriteRef GoalSprite(const std::string& name, const std::function<engine::Image()>& make) {
  // The image is cached under its name, so a different drawing needs a different name; the sprite
  // around it is made anew on each call.
  auto img = engine::Images::GetOrCreate("goal/" + name, make);
  auto s = engine::Sprite::Create(img, engine::RectInt{0, 0, img->width(), img->height()}, kPpu, {0.5f, 0.5f});
  s->name = name;
  return s;
}

engine::GameObject* SpriteChild(engine::GameObject& parent, const char* name, engine::SpriteRef sprite, float scale,
                                engine::Color color, int order) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
  go->transform().SetLocalScale({scale, scale, 1});
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingOrder = order;
  return go;
}

}  // namespace

engine::GameObject* BuildFinalObject(const AuthoredObject& obj) {
  // Without a size property, a 3 by 2 rectangle gives 2 and a point gives 1.
  const float size = obj.Float("size", obj.isPoint ? 1.0f : std::min(obj.size.x, obj.size.y));
  // The negated test refuses a NaN size as well as a small one.
  if (!(size > 0.05f)) {
    obj.Error("a FinalObject needs a size above 0.05");
    return nullptr;
  }
  engine::Prefab prefab;
  prefab.name = "FinalObject";
  prefab.build = [&obj, size](engine::GameObject& go) {
    go.name = "FinalObject";
    go.layer = obj.Int("layer", 0);
    auto* circle = go.AddComponent<engine::CircleCollider2D>();
    // A size of 2 gives a radius of 0.84, a circle 1.68 across, so the solid part is narrower than
    // the star.
    circle->SetRadius(0.42f * size);

    // The look, on a child that bobs while the body stays put.
    engine::GameObject* look = engine::GameObject::Create("Look", &go.transform());
    SpriteChild(*look, "Halo",
                GoalSprite("halo", [] { return engine::shapes::SoftCircle(288, engine::Color::White()); }), size * 1.1f,
                engine::Color{1.0f, 0.93f, 0.55f, 0.65f}, 6);
    engine::ShapeStyle star;
    star.fill = engine::Color{1.0f, 0.82f, 0.25f, 1};
    star.outline = engine::Color{0.91f, 0.6f, 0.0f, 1};
    star.outlineWidth = 9;
    SpriteChild(*look, "Star", GoalSprite("star", [star] { return engine::shapes::Star(144, 5, 0.5f, 8, star); }), size,
                engine::Color::White(), 7);
    auto* bob = look->AddComponent<engine::Tweener>();
    // At size 1 the look travels from 0.06 below the body's centre to 0.06 above it in 0.9
    // seconds, then back.
    bob->Play(engine::Tween::LocalPositionFromTo(look, {0, -0.06f * size, 0}, {0, 0.06f * size, 0}, 0.9f,
                                                 engine::Ease::InOutSine)
                  .Loop(engine::TweenLoop::PingPong));
    go.AddComponentWith<FinalObject>([look](FinalObject& f) { f.objectSprite = look; });
  };
  return obj.Spawn(prefab);
}

void RegisterGoalPrefabs() { PrefabRegistry::Register("FinalObject", BuildFinalObject); }

}  // namespace game
