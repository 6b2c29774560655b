/*
 * Assembles a coin from child objects and hands the parts to its Coin component. BuildCoin reads a
 * level object into CoinValues, CoinPrefab captures those values in a build function, and Spawn is
 * given the resulting prefab. The trigger sits on the root, while the gem and its label hang under
 * the "Float" child that GemFloat moves, so the trigger area stays still while the picture bobs.
 * Coin is added last because it is given the gem renderer, the label and the particle system made
 * before it.
 */
#include "game/prefabs/coin_prefabs.h"

#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/render/image.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/time/time.h"
#include "game/objects/coin.h"
#include "game/prefabs/authored_object.h"

namespace game {

namespace {

const engine::Color kGem{1.0f, 0.78f, 0.22f, 1};
const engine::Color kInk{0.45f, 0.28f, 0.05f, 1};

// The gem and its label float gently up and down; each coin a little out of
// step with its neighbours (the phase follows its x position).
class GemFloat : public engine::Behaviour {
 protected:
  // Coins one unit apart start 1.3 radians out of step. The position is read only once, so moving
  // a coin later doesn't change its phase.
  void Start() override { phase_ = transform().position().x * 1.3f; }
  void Update() override {
    phase_ += engine::Time::deltaTime() * 2.6f;
    // Replaces the whole local position each frame, so any other offset given to this object is
    // lost. At 2.6 radians a second one bob lasts about 2.4 seconds.
    transform().SetLocalPosition({0, 0.06f * std::sin(phase_), 0});
  }

 private:
  float phase_ = 0;
};

engine::SpriteRef GemSprite() {
  auto image = engine::Images::GetOrCreate("coin_gem", [] {
    // A cut gem: a wide crown over a pointed pavilion.
    return engine::shapes::Polygon(
        70, 64, {{14, 6}, {56, 6}, {68, 22}, {35, 62}, {2, 22}}, 4,
        engine::ShapeStyle{engine::Color{1, 1, 1, 1}, true, engine::Color{0.86f, 0.86f, 0.86f, 1},
                           engine::Color{0.72f, 0.55f, 0.2f, 1}, 4, 2, 1});
  });
  // At 100 pixels per unit the 70 by 64 image measures 0.7 by 0.64 units, so the default trigger
  // radius of 0.35 is half the gem's width.
  return engine::Sprite::Create(image, 100, {0.5f, 0.5f});
}

engine::SpriteRef GlintSprite() {
  auto image = engine::Images::GetOrCreate("coin_glint", [] {
    return engine::shapes::Polygon(24, 14, {{3, 11}, {8, 3}, {21, 3}, {15, 11}}, 2);
  });
  return engine::Sprite::Create(image, 100, {0.5f, 0.5f});
}

}  // namespace

engine::Prefab CoinPrefab(CoinValues v) {
  engine::Prefab p;
  p.name = v.name;
  p.build = [v](engine::GameObject& go) {
    go.layer = v.layer;
    auto* area = go.AddComponent<engine::CircleCollider2D>();
    area->SetRadius(v.radius);
    area->SetIsTrigger(true);

    engine::GameObject* floatGo = engine::GameObject::Create("Float", &go.transform());
    floatGo->AddComponent<GemFloat>();
    engine::GameObject* gemGo = engine::GameObject::Create("Gem", &floatGo->transform());
    auto* gem = gemGo->AddComponent<engine::SpriteRenderer>();
    gem->sprite = GemSprite();
    gem->color = kGem;
    gem->sortingOrder = 6;
    engine::GameObject* labelGo = engine::GameObject::Create("Value", &floatGo->transform());
    labelGo->transform().SetLocalPosition({0, 0.02f, 0});
    auto* label = labelGo->AddComponent<engine::TextMesh>();
    label->font = "bold";
    label->fontSize = 0.26f;
    label->color = kInk;
    label->sortingOrder = 8;

    // A child of the label, so it follows the label's transform. Order 7 places it over the gem
    // (6) and under the text (8).
    engine::GameObject* glintGo = engine::GameObject::Create("Glint", &labelGo->transform());
    glintGo->transform().SetLocalPosition({-0.1f, 0.11f, 0});
    auto* glint = glintGo->AddComponent<engine::SpriteRenderer>();
    glint->sprite = GlintSprite();
    glint->color = engine::Color{1, 1, 1, 0.8f};
    glint->sortingOrder = 7;

    engine::GameObject* fxGo = engine::GameObject::Create("Sparkles", &go.transform());
    auto* fx = fxGo->AddComponent<engine::ParticleSystem>();
    fx->playOnAwake = false;
    fx->looping = false;
    fx->duration = 0.5f;
    // With no steady rate, the burst below is the only source of particles.
    fx->rateOverTime = 0;
    fx->bursts = {{0, 14}};
    fx->startLifetime = {0.35f, 0.7f};
    fx->startSpeed = {1.2f, 2.6f};
    fx->startSize = {0.08f, 0.16f};
    fx->startColor = kGem;
    fx->startColorAlt = engine::Color{1, 1, 0.85f, 1};
    fx->shapeSpread = 360;
    fx->drag = 2;
    fx->sizeOverLifetimeEnd = 0.2f;
    fx->colorOverLifetimeEnd = engine::Color{1, 1, 1, 0};
    fx->sortingOrder = 9;

    auto* coin = go.AddComponent<Coin>();
    coin->coinValue = v.coinValue;
    coin->gemSprite = gem;
    coin->textObject = label;
    coin->particles = fx;
  };
  return p;
}

engine::GameObject* BuildCoin(const AuthoredObject& obj) {
  CoinValues v;
  v.name = obj.name.empty() ? "Coin" : obj.name;
  // The struct's defaults serve as the fallbacks here. The radius isn't read from the level, so
  // coins built this way keep 0.35.
  v.coinValue = obj.Int("coinValue", v.coinValue);
  v.layer = obj.Int("layer", v.layer);
  return obj.Spawn(CoinPrefab(v));
}

}  // namespace game
