#pragma once
// Small drawing helpers shared by the moving objects' prefabs (boxes, platforms, enemies):
// shape-recipe sprites made once and shared by name, and child objects carrying them.
#include <functional>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace game::object_shapes {

inline constexpr float kPixelsPerUnit = 100;

// The flat palette of the level objects.
inline constexpr engine::Color kInk{0.23f, 0.21f, 0.31f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};

inline engine::SpriteRef ShapeSprite(const char* name, const std::function<engine::Image()>& make,
                                     engine::Vec2 pivot = {0.5f, 0.5f}) {
  auto image = engine::Images::GetOrCreate(name, make);
  return engine::Sprite::Create(image, kPixelsPerUnit, pivot);
}

// A shape with a dark rim, in white (tinted by the renderer).
inline engine::ShapeStyle Rimmed(float width = 4) {
  return engine::ShapeStyle{kWhite, false, kWhite, engine::Color{0, 0, 0, 0.28f}, width, 2, 1};
}

inline engine::SpriteRenderer* AddSprite(engine::GameObject& parent, const char* name, engine::SpriteRef sprite,
                                         engine::Vec3 at, int order, engine::Color color = kWhite) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
  go->layer = parent.layer;
  go->transform().SetLocalPosition(at);
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingOrder = order;
  return r;
}

}  // namespace game::object_shapes
