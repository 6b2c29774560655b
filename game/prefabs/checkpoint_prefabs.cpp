/*
 * Builds two kinds of checkpoint from generated shapes: a signpost with two pennants, and a
 * pedestal with a gem. Each gets a loading ring, an animator with a rising label, and a behaviour
 * component that is added last and handed the parts it drives. The level entry points read
 * properties into a values struct and spawn the prefab made from it. The builders talk to the
 * components through plain fields and through the animator's parameter names, "Text" and "isUsed",
 * so those names must match on both sides.
 */
#include "game/prefabs/checkpoint_prefabs.h"

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/level/checkpoint.h"
#include "game/level/checkpoint_tumo.h"
#include "game/level/fill_image.h"
#include "game/localisation/language.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/level_visuals.h"
#include "game/prefabs/physics_layers.h"

namespace game {

namespace {

constexpr float kPixelsPerUnit = 100;
const engine::Color kWood{0.55f, 0.37f, 0.24f, 1};
const engine::Color kCream{0.96f, 0.92f, 0.82f, 1};
const engine::Color kStone{0.55f, 0.6f, 0.68f, 1};
const engine::Color kGemDim{0.3f, 0.42f, 0.5f, 1};
const engine::Color kGemLit{0.45f, 0.95f, 1.0f, 1};

// Shape images are made once and shared by name.
engine::SpriteRef ShapeSprite(const char* name, const std::function<engine::Image()>& make, engine::Vec2 pivot) {
  // The name is the key, so one name must stand for one drawing: a different maker under a used
  // name would not be run. The sprite is created per call, which lets each caller choose its own
  // pivot.
  auto image = engine::Images::GetOrCreate(name, make);
  return engine::Sprite::Create(image, kPixelsPerUnit, pivot);
}

// Hangs a sprite on a new child, at a position relative to the parent. The renderer is returned
// for callers that animate it later, as the gem is.
engine::SpriteRenderer* AddSprite(engine::GameObject& parent, const char* name, engine::SpriteRef sprite,
                                  engine::Vec3 at, int order, engine::Color color = engine::Color::White()) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
  go->transform().SetLocalPosition(at);
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingOrder = order;
  return r;
}

// The localised "hud_checkpoint" text that rises and fades when the "Text" trigger fires.
void AddTextAnimation(engine::GameObject& root, engine::Animator& anim, engine::Vec3 labelAt) {
  engine::GameObject* label = engine::GameObject::Create("Label", &root.transform());
  label->transform().SetLocalPosition(labelAt);
  auto* text = label->AddComponent<engine::TextMesh>();
  // The text is looked up while the object is being built, so it is in the language set at that
  // moment.
  text->text = Language::GetREALLanString("hud_checkpoint");
  text->font = "bold";
  text->fontSize = 0.32f;
  text->color = engine::Color{0.23f, 0.21f, 0.31f, 0};
  text->sortingOrder = 30;
  // Hidden until the trigger fires; the clip below switches the label on at its start and off
  // again after 1 s, when the fade is over.
  label->SetActive(false);
  engine::Handle<engine::TextMesh> handle(text);
  engine::TweenClip clip;
  // The move names its start as well as its end, so a second firing begins at labelAt again and
  // does not climb from where the last one stopped.
  clip.Add(engine::Tween::SetActive(label, true))
      .Add(engine::Tween::LocalPositionFromTo(label, labelAt, labelAt + engine::Vec3(0, 0.6f, 0), 1.0f,
                                              engine::Ease::OutCubic))
      .Add(engine::Tween::Float(
          [handle](float t) {
            // Fades in over the first fifth and out over the rest: t = 0.1 gives 0.5, t = 0.2
            // gives 1, t = 0.6 gives 0.5 and t = 1 gives 0. The handle guards against a text that
            // was destroyed while the clip ran.
            if (engine::TextMesh* m = handle.get()) m->color.a = t < 0.2f ? t / 0.2f : 1 - (t - 0.2f) / 0.8f;
          },
          0, 1, 1.0f, engine::Ease::Linear))
      .Add(engine::Tween::SetActive(label, false, 1.0f));
  anim.Bind(engine::AnimatorBinding::Trigger("Text", std::move(clip)));
}

// Both pennants share one image by name. The pivot is the middle of the left edge, so the given
// position is where the cloth meets the post and the tip points to the right. The renderer is set
// on the flag before it is returned, so callers can use the flag at once.
Checkpoint_Flag* AddFlag(engine::GameObject& root, const char* name, engine::Vec3 at) {
  engine::GameObject* go = engine::GameObject::Create(name, &root.transform());
  go->transform().SetLocalPosition(at);
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = ShapeSprite("checkpoint_pennant",
                          [] {
                            return engine::shapes::Polygon(
                                44, 30, {{2, 2}, {42, 15}, {2, 28}}, 3,
                                engine::ShapeStyle{engine::Color::White(), false, engine::Color::White(),
                                                   engine::Color{0, 0, 0, 0.35f}, 2, 2, 1});
                          },
                          {0, 0.5f});
  r->sortingOrder = 12;
  auto* flag = go->AddComponent<Checkpoint_Flag>();
  flag->_flagRenderer = r;
  return flag;
}

// Positions count from the foot of the post, which is the object's origin, so a level places the
// checkpoint by the point where it stands on the ground.
void BuildCheckpointObject(engine::GameObject& go, const CheckpointValues& v) {
  go.layer = PhysicsLayers::Trigger;
  // A stone at the foot, the post and the sign head.
  AddSprite(go, "Foot",
            ShapeSprite("checkpoint_foot",
                        [] {
                          return engine::shapes::RoundedRect(
                              60, 26, 12,
                              engine::ShapeStyle{engine::Color::White(), false, engine::Color::White(),
                                                 engine::Color{0.78f, 0.8f, 0.86f, 1}, 3, 2, 1});
                        },
                        {0.5f, 0.2f}),
            {0, 0, 0}, 11, kStone);
  // The pivot at the bottom centre makes the post grow upwards from the origin to 1.24. The head
  // is centred just above, at 1.3, with a higher sorting order, so it covers the post's end.
  AddSprite(go, "Post",
            ShapeSprite("checkpoint_post", [] { return engine::shapes::RoundedRect(14, 124, 6); }, {0.5f, 0}),
            {0, 0, 0}, 10, kWood);
  AddSprite(go, "Head",
            ShapeSprite("checkpoint_head",
                        [] {
                          return engine::shapes::Circle(
                              52, engine::ShapeStyle{engine::Color::White(), false, engine::Color::White(),
                                                     engine::Color{0.45f, 0.3f, 0.2f, 1}, 4, 2, 1});
                        },
                        {0.5f, 0.5f}),
            {0, 1.3f, 0}, 11, kCream);
  // Loading ring around the head.
  engine::GameObject* ring = engine::GameObject::Create("LoadingCircle", &go.transform());
  // Same centre as the head; if the head is moved, the ring has to move with it. The drawer's
  // order of 13 keeps the ring in front of the head and the pennants.
  ring->transform().SetLocalPosition({0, 1.3f, 0});
  auto* fill = ring->AddComponent<FillImage>();
  auto* drawer = ring->AddComponent<RadialFillDrawer>();
  drawer->thickness = 0.1f;
  drawer->sortingOrder = 13;
  // Pennants hang off the post below the head.
  Checkpoint_Flag* main = AddFlag(go, "MainFlag", {0.06f, 0.9f, 0});
  Checkpoint_Flag* second = AddFlag(go, "SecondFlag", {0.06f, 0.55f, 0});

  auto* anim = go.AddComponent<engine::Animator>();
  AddTextAnimation(go, *anim, {0, 1.8f, 0});

  auto* cp = go.AddComponent<Checkpoint>();
  cp->triggerArea = v.triggerArea;
  cp->_fillSpeed = v._fillSpeed;
  // The checkpoint is given the FillImage, not the drawer next to it on the same object, so
  // progress goes through the fill and the drawer holds just the look.
  cp->loadingCircle = fill;
  cp->_mainFlag = main;
  cp->_secondFlag = second;
  // Both flags start hidden. This is done here, at build time, after the flags have their
  // renderers and the checkpoint has its pointers.
  main->HideFlag();
  second->HideFlag();
}

// Same plan as the signpost, with a gem in place of the flags. The gem's renderer is kept because
// its colour shows the state.
void BuildTumoObject(engine::GameObject& go, const CheckpointTumoValues& v) {
  go.layer = PhysicsLayers::Trigger;
  AddSprite(go, "Pedestal",
            ShapeSprite("tumo_pedestal", [] { return engine::shapes::RoundedRect(90, 46, 10); }, {0.5f, 0}), {0, 0, 0},
            10, kStone);
  engine::SpriteRenderer* gem =
      AddSprite(go, "Gem", ShapeSprite("tumo_gem", [] { return engine::shapes::Star(48, 4, 0.55f, 3); }, {0.5f, 0.5f}),
                {0, 0.85f, 0}, 12, kGemDim);
  engine::GameObject* ring = engine::GameObject::Create("LoadingCircle", &go.transform());
  ring->transform().SetLocalPosition({0, 0.85f, 0});
  auto* fill = ring->AddComponent<FillImage>();
  auto* drawer = ring->AddComponent<RadialFillDrawer>();
  drawer->radius = 0.42f;
  drawer->fillColor = kGemLit;
  drawer->sortingOrder = 13;

  auto* anim = go.AddComponent<engine::Animator>();
  AddTextAnimation(go, *anim, {0, 1.5f, 0});
  engine::Handle<engine::SpriteRenderer> gemHandle(gem);
  // One clip lights the gem over 0.5 s and the other dims it in 0.1 s. The dim colour is also the
  // one the gem is created with, so going back restores the first look.
  anim->Bind(engine::AnimatorBinding::Bool("isUsed", engine::TweenClip{engine::Tween::Tint(gem, kGemLit, 0.5f)},
                                           engine::TweenClip{engine::Tween::Tint(gem, kGemDim, 0.1f)}));

  auto* tumo = go.AddComponent<Checkpoint_Tumo>();
  tumo->triggerArea = v.triggerArea;
  tumo->circleCastDistance = v.circleCastDistance;
  tumo->showTextDebug = v.showTextDebug;
  tumo->loadingCircle = fill;
}

}  // namespace

// The values are copied into the prefab's build function, so the caller's struct may go away, and
// each object built from the prefab gets the same settings.
engine::Prefab CheckpointPrefab(CheckpointValues values) { return MakePrefab(values, BuildCheckpointObject); }

engine::Prefab CheckpointTumoPrefab(CheckpointTumoValues values) { return MakePrefab(values, BuildTumoObject); }

// An unnamed level object is called "Checkpoint"; a name from the level becomes the prefab's name.
// Numbers are passed on as authored, with no range check here.
engine::GameObject* BuildCheckpoint(const AuthoredObject& obj) {
  CheckpointValues v;
  v.name = obj.name.empty() ? "Checkpoint" : obj.name;
  v.triggerArea = obj.Float("triggerArea", v.triggerArea);
  v._fillSpeed = obj.Float("_fillSpeed", v._fillSpeed);
  return obj.Spawn(CheckpointPrefab(v));
}

engine::GameObject* BuildCheckpointTumo(const AuthoredObject& obj) {
  CheckpointTumoValues v;
  v.name = obj.name.empty() ? "Checkpoint_Tumo" : obj.name;
  v.triggerArea = obj.Float("triggerArea", v.triggerArea);
  v.circleCastDistance = obj.Float("circleCastDistance", v.circleCastDistance);
  v.showTextDebug = obj.Bool("showTextDebug", v.showTextDebug);
  return obj.Spawn(CheckpointTumoPrefab(v));
}

}  // namespace game
