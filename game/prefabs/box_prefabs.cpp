/*
 * Builds two moving boxes out of colliders, generated shapes and a behaviour component. Level
 * objects go through BuildMoveBoxDown or BuildMoveBoxUp, which read properties into a values
 * struct, wrap it in a prefab and spawn that; code can also ask for the prefabs directly. The
 * builders therefore settle the size themselves and do not rely on the property readers. In both,
 * the root stays where it is placed, and a scaled child "Box" carries the collider and the look
 * and is handed to the component as the part to move.
 */
#include "game/prefabs/box_prefabs.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particle_system.h"
#include "game/objects/move_box.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/level_visuals.h"
#include "game/prefabs/object_shapes.h"
#include "game/prefabs/physics_layers.h"

namespace game {

using namespace object_shapes;
using engine::Vec3;

namespace {

const engine::Color kStone{0.58f, 0.6f, 0.74f, 1};
const engine::Color kStoneTop{0.7f, 0.72f, 0.85f, 1};
const engine::Color kCrate{0.86f, 0.62f, 0.33f, 1};
const engine::Color kCrateDark{0.66f, 0.44f, 0.22f, 1};
const engine::Color kAlertEye{1.0f, 0.42f, 0.38f, 1};

// Keeps the falling box between 1 and 5: 0.4 becomes 1 and 7 becomes 5. The finite test comes
// first because a NaN has no order against the bounds; infinity also becomes 1, not 5.
float LimitSize(float s) { return std::clamp(std::isfinite(s) ? s : 1.0f, 1.0f, 5.0f); }
// The rising box takes its authored size as it is; only a size that is not above 0 falls back to 1.
bool UsableSize(float s) { return std::isfinite(s) && s > 0; }

// Makes the parts first, then the animator clips, then MoveBox_Down, because the later steps need
// pointers to the earlier ones. The clips move the look and the teeth, never the box itself, so
// they do not disturb the position the component works on or the colliders.
void BuildFallingBox(engine::GameObject& go, const MoveBoxDownValues& v) {
  go.layer = PhysicsLayers::Objects;
  const float s = LimitSize(v.sizeMultiplier);

  engine::GameObject* box = engine::GameObject::Create("Box", &go.transform());
  box->layer = PhysicsLayers::Objects;  // never Ground: the ground cast would meet it
  box->tag = "Ground";
  // Children inherit this scale, so their offsets and sizes are written for a block of 1 unit. At
  // s = 3 the 1 by 1 collider covers 3 by 3 units.
  box->transform().SetLocalScale({s, s, s});
  box->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});

  // The look hangs on its own child so the animations can shake and squash it.
  engine::GameObject* look = engine::GameObject::Create("Look", &box->transform());
  AddSprite(*look, "Block",
            ShapeSprite("movebox_down_block", [] { return engine::shapes::RoundedRect(104, 104, 18, Rimmed(5)); }),
            {0, 0, 0}, 6, kStone);
  AddSprite(*look, "Brow", ShapeSprite("movebox_down_brow", [] { return engine::shapes::RoundedRect(84, 20, 9); }),
            {0, 0.36f, 0}, 7, kStoneTop);
  auto* eyeL = AddSprite(*look, "EyeL", ShapeSprite("movebox_down_eye", [] { return engine::shapes::Circle(24); }),
                         {-0.2f, 0.06f, 0}, 8, kInk);
  auto* eyeR = AddSprite(*look, "EyeR", ShapeSprite("movebox_down_eye", [] { return engine::shapes::Circle(24); }),
                         {0.2f, 0.06f, 0}, 8, kInk);
  // Spikes pointing down under the block: a spike strip turned upside down.
  engine::GameObject* spikes = engine::GameObject::Create("Spikes", &box->transform());
  spikes->tag = "Harmful";
  spikes->layer = PhysicsLayers::Harmful;
  // The trigger is 0.24 tall and centred at -0.62, so it spans -0.74 to -0.5 and meets the block's
  // underside without overlapping it. These are box units, before the scale by s.
  spikes->transform().SetLocalPosition({0, -0.62f, 0});
  spikes->transform().SetLocalScale({1, -1, 1});
  auto* trigger = spikes->AddComponent<engine::BoxCollider2D>();
  trigger->SetSize({0.9f, 0.24f});
  trigger->SetIsTrigger(true);
  // The teeth hang from the block's underside on their own child, so they can
  // fold in when the block lands instead of sinking into the floor (the
  // harmful trigger is left as it is).
  constexpr float kTeethHeight = 0.26f;
  engine::GameObject* teethGo = engine::GameObject::Create("Teeth", &spikes->transform());
  // The parent is flipped, so this offset of -0.13 points up and puts the child's origin at -0.62
  // + 0.13 = -0.49, by the underside. Scaling the child in y then folds the teeth towards the
  // block.
  teethGo->transform().SetLocalPosition({0, -kTeethHeight * 0.5f, 0});
  auto* teeth = teethGo->AddComponent<ShapeDrawer>();
  teeth->sortingOrder = 5;
  AppendSpikes(*teeth, {0.96f, kTeethHeight});
  // Moving the vertices by +0.13 cancels the child's -0.13, so the teeth are drawn where they
  // would be without the child, and just the point they scale about has moved. It must follow
  // AppendSpikes, which fills the list.
  for (ShapeDrawer::Triangle& tri : teeth->triangles)
    for (engine::Vec2* q : {&tri.a, &tri.b, &tri.c}) q->y += kTeethHeight * 0.5f;  // from the plate up

  // Dust from under the block on landing.
  engine::GameObject* dust = engine::GameObject::Create("Smoke", &box->transform());
  dust->transform().SetLocalPosition({0, -0.7f, 0});
  auto* smoke = dust->AddComponent<engine::ParticleSystem>();
  // Stays idle until played: with no rate and no looping, one play gives a single burst of 14
  // particles.
  smoke->playOnAwake = false;
  smoke->looping = false;
  smoke->duration = 0.3f;
  smoke->rateOverTime = 0;
  smoke->bursts = {{0, 14}};
  smoke->startLifetime = {0.35f, 0.6f};
  smoke->startSpeed = {1.0f, 2.4f};
  // Size and emitter radius are multiplied by s here so the puff matches the block: at s = 2
  // particles start at 0.24 to 0.52 and the radius is 0.8. The speed is the same for all sizes.
  smoke->startSize = {0.12f * s, 0.26f * s};
  smoke->shapeAngle = 90;
  smoke->shapeSpread = 170;
  smoke->shapeRadius = 0.4f * s;
  smoke->drag = 3;
  smoke->startColor = {0.93f, 0.9f, 0.84f, 0.9f};
  smoke->startColorAlt = {0.82f, 0.78f, 0.72f, 0.9f};
  smoke->colorOverLifetimeEnd = {1, 1, 1, 0};
  smoke->sizeOverLifetimeEnd = 1.8f;

  auto* anim = go.AddComponent<engine::Animator>();
  engine::Handle<engine::GameObject> lookHandle(look);
  anim->Bind(engine::AnimatorBinding::Trigger(
      "Alert",
      engine::TweenClip{engine::Tween::Float(
                            [lookHandle](float t) {
                              // Six side-to-side swings that die away: the (1 - t) factor brings
                              // the offset to 0 at t = 1, so the look ends centred. The handle is
                              // checked because the clip runs long after this function and the
                              // look may be gone by then.
                              if (engine::GameObject* l = lookHandle.get())
                                l->transform().SetLocalPosition({0.05f * std::sin(t * 6.2832f * 6) * (1 - t), 0, 0});
                            },
                            0, 1, 0.5f, engine::Ease::Linear),
                        engine::Tween::Tint(eyeL, kAlertEye, 0.1f), engine::Tween::Tint(eyeR, kAlertEye, 0.1f)}));
  // The teeth's return is delayed by staticTime but by no less than 0.1 s, which is longer than
  // the 0.08 s fold, so a staticTime of 0 cannot make the two scale tweens overlap.
  anim->Bind(engine::AnimatorBinding::Trigger(
      "Land",
      engine::TweenClip{engine::Tween::Float(
                            [lookHandle](float t) {
                              if (engine::GameObject* l = lookHandle.get()) {
                                // k rises from 0 to 0.18 at mid-clip and falls back to 0. At its
                                // peak the look is 1.18 wide and 0.82 tall; its lower edge would
                                // rise to -0.41, and the shift of -0.09 holds it at -0.5, on the
                                // floor.
                                const float k = 0.18f * std::sin(t * 3.1416f);
                                l->transform().SetLocalScale({1 + k, 1 - k, 1});
                                l->transform().SetLocalPosition({0, -0.5f * k, 0});
                              }
                            },
                            0, 1, 0.3f, engine::Ease::Linear),
                        engine::Tween::Tint(eyeL, kInk, 0.4f), engine::Tween::Tint(eyeR, kInk, 0.4f),
                        // The teeth fold in on the floor, and come out again as the block rises.
                        engine::Tween::LocalScaleFromTo(teethGo, {1, 1, 1}, {1, 0.1f, 1}, 0.08f, engine::Ease::OutQuad),
                        engine::Tween::LocalScale(teethGo, {1, 1, 1}, 0.25f, engine::Ease::OutBack)
                            .Delay(std::max(0.1f, v.staticTime))}));

  auto* b = go.AddComponent<MoveBox_Down>();
  b->alertTime = v.alertTime;
  b->fallSpeed = v.fallSpeed;
  b->fallDistance = v.fallDistance;
  b->restoreSpeed = v.restoreSpeed;
  b->staticTime = v.staticTime;
  b->boxTransform = box;
  b->smokeParticle = smoke;
  // Passes the limited size, not the authored one, so the component agrees with the scale set on
  // the box.
  b->sizeMultiplier = s;
}

void BuildRisingBox(engine::GameObject& go, const MoveBoxUpValues& v) {
  go.layer = PhysicsLayers::Platform;  // figures on top ride it (their platform test)
  // Checked here as well as in BuildMoveBoxUp because MoveBoxUpPrefab can be called with any
  // values. There is no upper limit: 8 stays 8.
  const float s = UsableSize(v.sizeMultiplier) ? v.sizeMultiplier : 1.0f;
  engine::GameObject* box = engine::GameObject::Create("Box", &go.transform());
  box->layer = PhysicsLayers::Platform;
  box->tag = "Ground";
  box->transform().SetLocalScale({s, s, s});
  box->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
  AddSprite(*box, "Crate",
            ShapeSprite("movebox_up_crate", [] { return engine::shapes::RoundedRect(104, 104, 12, Rimmed(5)); }),
            {0, 0, 0}, 6, kCrate);
  AddSprite(*box, "Panel", ShapeSprite("movebox_up_panel", [] { return engine::shapes::RoundedRect(76, 76, 8); }),
            {0, 0, 0}, 7, kCrateDark);
  AddSprite(*box, "Arrow", ShapeSprite("movebox_up_arrow", [] { return engine::shapes::Triangle(52, 40, 5); }),
            {0, 0.04f, 0}, 8, engine::Color{1.0f, 0.93f, 0.7f, 1});

  auto* b = go.AddComponent<MoveBox_Up>();
  b->upDistance = v.upDistance;
  b->moveDuration = v.moveDuration;
  b->objectTranform = box;
  b->sizeMultiplier = s;
}

}  // namespace

engine::Prefab MoveBoxDownPrefab(MoveBoxDownValues values) { return MakePrefab(values, BuildFallingBox); }

engine::Prefab MoveBoxUpPrefab(MoveBoxUpValues values) { return MakePrefab(values, BuildRisingBox); }

// The struct's defaults serve as the fallbacks, so changing a default there also changes what a
// level object without that property gets. An out-of-range size passes through here without an
// error line and is limited when the box is built.
engine::GameObject* BuildMoveBoxDown(const AuthoredObject& obj) {
  MoveBoxDownValues v;
  v.name = obj.name.empty() ? v.name : obj.name;
  v.alertTime = obj.Float("alertTime", v.alertTime);
  v.fallSpeed = obj.Float("fallSpeed", v.fallSpeed);
  v.fallDistance = obj.Float("fallDistance", v.fallDistance);
  v.restoreSpeed = obj.Float("restoreSpeed", v.restoreSpeed);
  v.staticTime = obj.Float("staticTime", v.staticTime);
  v.sizeMultiplier = obj.Float("sizeMultiplier", v.sizeMultiplier);
  return obj.Spawn(MoveBoxDownPrefab(v));
}

engine::GameObject* BuildMoveBoxUp(const AuthoredObject& obj) {
  MoveBoxUpValues v;
  v.name = obj.name.empty() ? v.name : obj.name;
  // Read as a signed number so that a negative value can be noticed. -3 logs an error and becomes
  // 0; converted straight to unsigned it would be a distance of over four billion.
  const int up = obj.Int("upDistance", static_cast<int>(v.upDistance));
  if (up < 0) obj.Error("upDistance must be a whole number of units, at least 0; 0 is used");
  v.upDistance = static_cast<unsigned>(std::max(0, up));
  v.moveDuration = obj.Float("moveDuration", v.moveDuration);
  v.sizeMultiplier = obj.Float("sizeMultiplier", v.sizeMultiplier);
  if (!UsableSize(v.sizeMultiplier)) {
    obj.Error("sizeMultiplier must be above 0; 1 is used");
    v.sizeMultiplier = 1;
  }
  return obj.Spawn(MoveBoxUpPrefab(v));
}

}  // namespace game
