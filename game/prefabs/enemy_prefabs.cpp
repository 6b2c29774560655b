/*
 * Assembles the spike enemy as a tree of objects and spawns it from a level object.
 * BuildEnemySpike fills the values from the authored properties, and EnemySpikePrefab passes them
 * to BuildEnemy, which does the construction. That creates the moving body with its solid and
 * harmful circles first, then the sprites, leg lines and feet, then the animations that act on
 * them. The two game components come last, since they are given pointers to the finished parts.
 */
#include "game/prefabs/enemy_prefabs.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/object_shapes.h"
#include "game/prefabs/physics_layers.h"

namespace game {

using namespace object_shapes;
using engine::Vec3;

namespace {

const engine::Color kSkin{0.56f, 0.36f, 0.72f, 1};
const engine::Color kBelly{0.72f, 0.56f, 0.86f, 1};
const engine::Color kSpike{0.93f, 0.94f, 0.97f, 1};
const engine::Color kLeg{0.3f, 0.22f, 0.4f, 1};

// Shared by the harmful circle and the drawn body part, so the two stay concentric when this
// height changes.
constexpr float kBodyHeight = 0.62f;                           // body part centre above the feet
const Vec3 kFootR{-0.14f, 0.04f, 0}, kFootL{0.14f, 0.04f, 0};  // the right foot stands left, as its hip

engine::LineRenderer* AddLeg(engine::GameObject& body, const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name, &body.transform());
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->useWorldSpace = false;
  line->SetColor(kLeg);
  line->sortingOrder = 14;
  return line;
}

void BuildEnemy(engine::GameObject& root, const EnemySpikeValues& v) {
  root.layer = PhysicsLayers::Objects;
  // A zero, negative or non-finite multiplier falls back to 1, so the body is never collapsed or
  // mirrored: -2 gives 1, 0.5 stays 0.5.
  const float s = std::isfinite(v.sizeMultiplier) && v.sizeMultiplier > 0 ? v.sizeMultiplier : 1.0f;

  engine::GameObject* body = engine::GameObject::Create("Body", &root.transform());
  body->layer = PhysicsLayers::Objects;
  body->transform().SetLocalScale({s, s, s});
  auto* rb = body->AddComponent<engine::Rigidbody2D>();
  rb->SetFreezeRotation(true);
  auto* feet = body->AddComponent<engine::CircleCollider2D>();
  // The solid part is small, at the feet: a figure that bumps into the enemy is already
  // inside its spikes.
  feet->SetRadius(0.22f);
  // The offset equals the radius, so the circle's lowest point is the body's origin and a larger
  // scale grows it upward from the ground instead of into it.
  feet->SetOffset({0, 0.22f});
  feet->SetFriction(0);

  engine::GameObject* spikes = engine::GameObject::Create("Spikes", &body->transform());
  spikes->tag = "Harmful";
  spikes->layer = PhysicsLayers::Harmful;
  auto* harm = spikes->AddComponent<engine::CircleCollider2D>();
  harm->SetRadius(0.5f);
  // At scale 1 the spikes reach 0.5 to each side and from 0.12 to 1.12 above the feet, while the
  // solid circle is only 0.22 to each side and 0.44 high. Both are scaled with the body, so the
  // proportion holds at other sizes.
  harm->SetOffset({0, kBodyHeight});
  harm->SetIsTrigger(true);

  // Body part: crest of spikes behind a round body with a belly and eyes.
  engine::GameObject* part = engine::GameObject::Create("BodyPart", &body->transform());
  part->transform().SetLocalPosition({0, kBodyHeight, 0});
  // Kept in a variable because the "haveSpikes" animation switches this sprite's object on and
  // off.
  engine::SpriteRenderer* crest = AddSprite(
      *part, "Crest", ShapeSprite("enemy_spike_crest", [] { return engine::shapes::Star(96, 9, 0.62f, 2, Rimmed(3)); }),
      {0, 0.02f, 0}, 15, kSpike);
  AddSprite(*part, "Round", ShapeSprite("enemy_spike_round", [] { return engine::shapes::Circle(64, Rimmed(4)); }),
            {0, 0, 0}, 16, kSkin);
  AddSprite(*part, "Belly", ShapeSprite("enemy_spike_belly", [] { return engine::shapes::Circle(34); }), {0, -0.1f, 0},
            17, kBelly);
  AddSprite(*part, "EyeWhite", ShapeSprite("enemy_spike_eye", [] { return engine::shapes::Circle(20); }),
            {0.13f, 0.08f, 0}, 18, kWhite);
  // Eye white and pupil both sit right of the middle, the pupil 0.03 further, so the unmirrored
  // drawing looks toward +x.
  AddSprite(*part, "Pupil", ShapeSprite("enemy_spike_pupil", [] { return engine::shapes::Circle(10); }),
            {0.16f, 0.08f, 0}, 19, kInk);

  engine::LineRenderer* legR = AddLeg(*body, "LegR");
  engine::LineRenderer* legL = AddLeg(*body, "LegL");
  auto foot = [&](const char* name, Vec3 at) {
    engine::SpriteRenderer* r = AddSprite(
        *body, name, ShapeSprite("enemy_spike_foot", [] { return engine::shapes::Capsule(150, 90); }), at, 14, kLeg);
    return &r->gameObject();
  };
  engine::GameObject* footR = foot("FeetR", kFootR);
  engine::GameObject* footL = foot("FeetL", kFootL);

  // Feet: they swing in turn while walking and come back under the hips when standing.
  auto* anim = body->AddComponent<engine::Animator>();
  // The walk callback holds handles and tests them on each call, so a foot that has been destroyed
  // is skipped.
  engine::Handle<engine::GameObject> hr(footR), hl(footL);
  // One phase from 0 to 1 is a full stride: sine moves a foot sideways, the positive half of
  // cosine lifts it. At 0 the right foot is 0.07 up and passing its rest position, at 0.25 it is
  // down and 0.1 ahead, and until 0.75 it slides back on the ground. The left foot does the same
  // half a stride later.
  auto place = [hr, hl](float phase) {
    const float a = phase * 6.2832f;
    if (engine::GameObject* r = hr.get())
      r->transform().SetLocalPosition(kFootR + Vec3{0.1f * std::sin(a), 0.07f * std::fmax(0.0f, std::cos(a)), 0});
    if (engine::GameObject* l = hl.get())
      l->transform().SetLocalPosition(kFootL + Vec3{-0.1f * std::sin(a), 0.07f * std::fmax(0.0f, -std::cos(a)), 0});
  };
  // Phase 1 is the same pose as phase 0, so restarting the loop shows no jump; linear easing keeps
  // the pace even across it.
  engine::TweenTrack walk = engine::Tween::Float(place, 0, 1, 0.42f, engine::Ease::Linear);
  walk.Loop(engine::TweenLoop::Restart, -1);
  walk.DrawnOnly();  // the feet are only drawn (and the legs drawn to them): shown when a frame is
  engine::TweenClip stand{engine::Tween::LocalPosition(footR, kFootR, 0.12f),
                          engine::Tween::LocalPosition(footL, kFootL, 0.12f)};
  anim->Bind(engine::AnimatorBinding::Bool("isWalking", engine::TweenClip{walk}, stand));
  engine::Handle<engine::SpriteRenderer> crestHandle(crest);
  // Only the drawn crest changes here; the harmful trigger is a separate object that this binding
  // leaves as it is.
  anim->Bind(engine::AnimatorBinding::Bool("haveSpikes", engine::TweenClip{engine::Tween::Call([crestHandle] {
                                             if (auto* c = crestHandle.get()) c->gameObject().SetActive(true);
                                           })},
                                           engine::TweenClip{engine::Tween::Call([crestHandle] {
                                             if (auto* c = crestHandle.get()) c->gameObject().SetActive(false);
                                           })}));
  engine::Handle<engine::GameObject> bodyHandle(body);
  // Shrinks the body part alone: legs, feet and both colliders keep their size, so removing those
  // is not this animation's work.
  anim->Bind(engine::AnimatorBinding::Trigger(
      "Dead", engine::TweenClip{engine::Tween::LocalScale(part, {0.0f, 0.0f, 1.0f}, 0.3f, engine::Ease::InBack)}));
  // The start scale is given explicitly, so the part grows from nothing whatever scale an earlier
  // "Dead" left it at.
  anim->Bind(engine::AnimatorBinding::Trigger(
      "Birth", engine::TweenClip{engine::Tween::LocalScaleFromTo(part, {0.0f, 0.0f, 1.0f}, {1, 1, 1}, 0.35f,
                                                                 engine::Ease::OutBack)}));

  auto* parts = body->AddComponent<EnemyParts>();
  parts->legRLineRenderer = legR;
  parts->legLLineRenderer = legL;
  parts->bodyTransform = part;
  parts->feetRTransform = footR;
  parts->feetLTransform = footL;

  auto* enemy = root.AddComponent<EnemySpike>();
  enemy->enemyValues = v.enemyValues;
  // Takes the checked scale, not the authored one, so the component agrees with the size the body
  // really has.
  enemy->sizeMultiplier = s;
  enemy->horizontalDistance = v.horizontalDistance;
  enemy->enemyParts = parts;
}

}  // namespace

engine::Prefab EnemySpikePrefab(EnemySpikeValues values) { return MakePrefab(values, BuildEnemy); }

// Properties that are absent keep the defaults of EnemySpikeValues, and an empty object name keeps
// "EnemySpike".
engine::GameObject* BuildEnemySpike(const AuthoredObject& obj) {
  EnemySpikeValues v;
  v.name = obj.name.empty() ? v.name : obj.name;
  const std::string asset = obj.String("enemyValues", "Enemy_Spike");
  if (auto enemy = LoadEnemy(asset)) {
    v.enemyValues = std::make_shared<const Enemy>(*enemy);
  } else {
    // Not fatal: enemyValues stays null and the enemy is still spawned, so the components must
    // accept a null asset.
    obj.Error("enemyValues '" + asset + "' is no readable Enemy asset; the enemy stands still");
  }
  v.sizeMultiplier = obj.Float("sizeMultiplier", v.sizeMultiplier);
  v.horizontalDistance = obj.Float("horizontalDistance", v.horizontalDistance);
  return obj.Spawn(EnemySpikePrefab(v));
}

}  // namespace game
