#include "game/prefabs/figure_prefab.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/data_assets.h"
#include "game/player/damage_detector.h"
#include "game/player/player_face.h"
#include "game/player/player_input.h"
#include "game/player/player_sounds.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Pixels per unit of the figure's images at figure scale 1 (the pelvis is scaled by
// the sized figureSize): the body is 1 unit wide, the pair of eyes 0.55.
constexpr float kBodyPixelsPerUnit = 184;
constexpr float kFacePixelsPerUnit = 130;
constexpr float kShoePixelsPerUnit = 128;

// Flat look: a fill, a slightly darker rim, no texture.
Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

engine::SpriteRef MakeSprite(const std::string& key, const std::function<engine::Image()>& make,
                             float pixelsPerUnit = kFacePixelsPerUnit, Vec2 pivot = {0.5f, 0.5f}) {
  std::shared_ptr<engine::Image> image = engine::Images::GetOrCreate(key, make);
  return engine::Sprite::Create(image, pixelsPerUnit, pivot);
}

// The body: a soft rounded blob, one unit wide at figure scale 1, white so the
// renderer's tint gives the figure's colour.
engine::SpriteRef BodySprite() {
  return MakeSprite(
      "figure/body",
      [] {
        engine::ShapeStyle s;
        s.fill = Color::White();
        s.verticalGradient = true;
        s.fillBottom = Color{0.86f, 0.86f, 0.86f, 1};
        return engine::shapes::RoundedRect(184, 196, 84, s);
      },
      kBodyPixelsPerUnit);
}
engine::SpriteRef BodyRimSprite() {
  return MakeSprite(
      "figure/bodyRim",
      [] {
        engine::ShapeStyle s;
        s.fill = Color::White();
        return engine::shapes::RoundedRect(196, 208, 90, s);
      },
      kBodyPixelsPerUnit);
}
engine::SpriteRef CircleSprite(const std::string& key, int diameter, Color fill) {
  return MakeSprite("figure/" + key, [diameter, fill] {
    engine::ShapeStyle s;
    s.fill = fill;
    return engine::shapes::Circle(diameter, s);
  });
}
// Eyes come in pairs: one image holds both, so one mask clips both pupils.
constexpr int kEyesWidth = 72, kEyesHeight = 40;
constexpr float kEyeCentreX = 19.0f / kFacePixelsPerUnit;  // each eye's centre from the middle, units

engine::SpriteRef EyeBaseSprite(const std::string& key, float squash) {
  return MakeSprite("figure/eyeBase_" + key, [squash] {
    engine::ShapeStyle s;
    s.fill = Color::White();
    s.outline = Color{0.15f, 0.15f, 0.2f, 1};
    s.outlineWidth = 2.5f;
    const Vec2 half{13, 16 * squash};
    const float cy = kEyesHeight * 0.5f + 16 * (1 - squash);
    return engine::shapes::FromDistance(
        kEyesWidth, kEyesHeight,
        [half, cy](Vec2 p) {
          return std::min(engine::shapes::RoundedBoxDistance(p, {17, cy}, half, 12),
                          engine::shapes::RoundedBoxDistance(p, {55, cy}, half, 12));
        },
        s);
  });
}
engine::SpriteRef EyeFrontSprite(const std::string& key, float innerDrop, float outerDrop) {
  // Lids over the top of both eyes: angry drops them toward the middle, sad outward.
  return MakeSprite("figure/eyeFront_" + key, [innerDrop, outerDrop] {
    engine::ShapeStyle s;
    s.fill = Color{0.15f, 0.15f, 0.2f, 1};
    const std::vector<Vec2> right{{40, 0}, {72, 0}, {72, 4 + outerDrop}, {40, 4 + innerDrop}};
    const std::vector<Vec2> left{{0, 0}, {32, 0}, {32, 4 + innerDrop}, {0, 4 + outerDrop}};
    return engine::shapes::FromDistance(
        kEyesWidth, kEyesHeight,
        [right, left](Vec2 p) {
          return std::min(engine::shapes::PolygonDistance(p, right), engine::shapes::PolygonDistance(p, left));
        },
        s);
  });
}
engine::SpriteRef MouthSprite(const std::string& key, const std::vector<Vec2>& shape, Color fill) {
  return MakeSprite("figure/mouth_" + key, [shape, fill] {
    engine::ShapeStyle s;
    s.fill = fill;
    return engine::shapes::Polygon(48, 28, shape, 6, s);
  });
}
engine::SpriteRef ShoeSprite() {
  return MakeSprite(
      "figure/shoe",
      [] {
        engine::ShapeStyle s;
        s.fill = Color{0.22f, 0.2f, 0.26f, 1};
        s.outline = Color{0.12f, 0.1f, 0.14f, 1};
        s.outlineWidth = 3;
        // toe pointing to +x; the legs mirror it with the facing
        return engine::shapes::Polygon(64, 36, {{4, 32}, {4, 12}, {20, 4}, {44, 6}, {60, 20}, {60, 32}}, 8, s);
      },
      kShoePixelsPerUnit, {0.35f, 0.15f});
}
engine::SpriteRef ArrowSprite() {
  return MakeSprite("figure/arrow", [] {
    engine::ShapeStyle s;
    s.fill = Color{1.0f, 0.86f, 0.3f, 1};
    s.outline = Color{0.55f, 0.4f, 0.1f, 1};
    s.outlineWidth = 4;
    return engine::Image(engine::shapes::Polygon(64, 56, {{4, 4}, {60, 4}, {32, 52}}, 8, s));
  });
}
engine::SpriteRef PuffSprite() { return CircleSprite("puff", 32, Color{1, 1, 1, 0.85f}); }

// How far the body box's top stays below the top of the body circle, in the
// body's local units: a head that only bumps a ceiling (a jump, the push of a
// size change) does not reach it, a body grown into a ceiling it does not fit
// under does. It also keeps the box's upper corners inside the circle while
// the spring tilts the body.
constexpr float kBodyBoxTopBelowCircle = 0.1f;

// The top of the body box in the body's local space at figure scale 1: the top
// of the body circle, (2 x collisionRadius - figureHeight) / figureSize, less
// the margin above. The three values are sized separately, so the higher of
// the two ends of the scale is taken (between them the ratio moves steadily
// from one to the other). Without a usable figure the box is 0.65 high.
float BodyBoxTop(const Figure& f, float boxBottom) {
  float top = -1e9f;
  const auto atEnd = [&](float size, float height, float radius) {
    if (size > 1e-4f) top = std::max(top, (2.0f * radius - height) / size - kBodyBoxTopBelowCircle);
  };
  atEnd(f.figureSize.min, f.figureHeight.min, f.collisionRadius.min);
  atEnd(f.figureSize.max, f.figureHeight.max, f.collisionRadius.max);
  return top > boxBottom + 0.05f ? top : boxBottom + 0.65f;
}

GameObject* Child(GameObject& parent, const std::string& name, Vec3 localPosition = {}) {
  GameObject* go = GameObject::Create(name, &parent.transform());
  go->transform().SetLocalPosition(localPosition);
  go->layer = parent.layer;
  return go;
}

// Figures draw on their own sorting layer, in front of all scenery (posts, stones,
// pedestals, signs): nothing of the level hides a figure's legs and shoes.
constexpr int kFigureSortingLayer = 1;

engine::SpriteRenderer* AddSprite(GameObject& go, engine::SpriteRef sprite, Color color, int order) {
  auto* r = go.AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingLayer = kFigureSortingLayer;
  r->sortingOrder = order;
  return r;
}

engine::ParticleSystem* AddPuffs(GameObject& parent, const std::string& name, Color color, int burst, bool loop,
                                 float speed, float lifetime, float size) {
  GameObject* go = Child(parent, name);
  auto* ps = go->AddComponentWith<engine::ParticleSystem>([&](engine::ParticleSystem& p) {
    p.playOnAwake = false;
    p.looping = loop;
    p.duration = loop ? 1.0f : lifetime;
    p.rateOverTime = loop ? 18.0f : 0.0f;
    if (burst > 0) p.bursts = {engine::ParticleBurst{0.0f, burst}};
    p.startSpeed = engine::FloatRange(speed * 0.6f, speed);
    p.startLifetime = engine::FloatRange(lifetime * 0.7f, lifetime);
    p.startSize = engine::FloatRange(size * 0.7f, size);
    p.startColor = color;
    p.startColorAlt = Color::Lerp(color, Color::White(), 0.35f);
    p.shapeAngle = 90;
    p.shapeSpread = loop ? 50.0f : 180.0f;
    p.shapeRadius = 0.15f;
    p.drag = 2.0f;
    p.sizeOverLifetimeEnd = 0.3f;
    p.colorOverLifetimeEnd = Color{1, 1, 1, 0};
    p.sprite = PuffSprite();
    p.sortingLayer = kFigureSortingLayer;
    p.sortingOrder = 30;
  });
  return ps;
}

}  // namespace

QuoltPlayerController* BuildFigure(GameObject& root, const FigureAuthoredValues& values) {
  root.name = values.name;
  root.tag = "Player";
  root.layer = values.layer;

  std::shared_ptr<const Figure> figure = values.figure;
  if (!figure) {
    if (std::optional<Figure> loaded = LoadFigure(values.figureAsset))
      figure = std::make_shared<Figure>(*loaded);
    else
      figure = std::make_shared<Figure>();
  }
  std::shared_ptr<const PlayerSounds> sounds = values.sounds ? values.sounds : LoadPlayerSounds(values.soundsAsset);
  const Color tint = figure->_playerColor.a > 0 ? figure->_playerColor : Color{0.35f, 0.75f, 0.95f, 1};

  // root: body circle, rigid body, animation controller, audio source, shake source, input
  auto* circle = root.AddComponent<engine::CircleCollider2D>();
  circle->SetRadius(0.5f);
  circle->SetOffset({0, 0.5f});
  auto* body = root.AddComponent<engine::Rigidbody2D>();
  body->SetMass(values.mass);
  body->SetFreezeRotation(true);
  auto* animator = root.AddComponent<engine::Animator>();
  root.AddComponent<engine::AudioSource>();
  // A footstep of a normal figure moves the view by well under a pixel (felt, not seen);
  // a big figure's steps and a size change still show.
  root.AddComponent<engine::CameraShakeSource>()->amplitudeGain = 0.06f;
  root.AddComponent<PlayerInput>();

  // pelvis (positioned and scaled by the size component) with the body's rim
  GameObject* pelvis = Child(root, "Pelvis", {0, 0.5f, 0});
  AddSprite(*pelvis, BodyRimSprite(), Darker(tint, 0.62f), 10);

  // main body: damage detector's box and the body's sprite
  GameObject* mainBody = Child(*pelvis, "MainFigure");
  mainBody->layer = values.bodyLayer;
  engine::SpriteRenderer* bodyRenderer = AddSprite(*mainBody, BodySprite(), tint, 11);
  auto* box = mainBody->AddComponent<engine::BoxCollider2D>();
  const float boxTop = values.bodyBoxTop ? *values.bodyBoxTop : BodyBoxTop(*figure, values.bodyBoxBottom);
  box->SetSize({values.bodyBoxWidth, boxTop - values.bodyBoxBottom});
  box->SetOffset({0, (boxTop + values.bodyBoxBottom) * 0.5f});
  auto* detector = mainBody->AddComponent<DamageDetector>();
  detector->bonesCollider = box;

  // face on the body
  GameObject* faceGo = Child(*mainBody, "Face", {0, 0.05f, 0});
  auto* face = faceGo->AddComponent<PlayerFace>();
  face->faceTransform = faceGo;
  const Color ink{0.15f, 0.15f, 0.2f, 1};
  face->eyeHappy = {EyeBaseSprite("happy", 1.0f), EyeFrontSprite("happy", 0, 0)};
  face->eyeAngry = {EyeBaseSprite("angry", 0.85f), EyeFrontSprite("angry", 12, 0)};
  face->eyeSad = {EyeBaseSprite("sad", 0.8f), EyeFrontSprite("sad", 0, 12)};
  const Color mouthRed{0.75f, 0.25f, 0.3f, 1};
  face->mouthHappy = {MouthSprite("happyBase", {{4, 4}, {44, 4}, {24, 24}}, ink),
                      MouthSprite("happyFront", {{14, 14}, {34, 14}, {24, 22}}, mouthRed)};
  face->mouthAngry = {MouthSprite("angryBase", {{6, 10}, {42, 10}, {42, 18}, {6, 18}}, ink), nullptr};
  face->mouthAfraid = {MouthSprite("afraidBase", {{14, 4}, {34, 4}, {34, 24}, {14, 24}}, ink),
                       MouthSprite("afraidFront", {{18, 14}, {30, 14}, {30, 22}, {18, 22}}, mouthRed)};
  face->mouthSad = {MouthSprite("sadBase", {{24, 4}, {44, 24}, {4, 24}}, ink), nullptr};

  GameObject* eyes = Child(*faceGo, "Eyes", {0, 0.07f, 0});
  auto* eyeBase = AddSprite(*eyes, face->eyeHappy.eyeBase, Color::White(), 12);
  auto* eyeFront = AddSprite(*eyes, face->eyeHappy.eyeFront, Color::White(), 14);
  auto* eyeMask = eyes->AddComponent<engine::SpriteMask>();
  eyeMask->sprite = face->eyeHappy.eyeBase;
  face->eyeComponents = {eyeBase, eyeFront, eyeMask};
  auto makePupil = [&](const std::string& name, float x) {
    GameObject* anchor = Child(*eyes, name + "Anchor", {x, 0, 0});
    GameObject* pupil = Child(*anchor, name);
    auto* r = AddSprite(*pupil, CircleSprite("pupil", 48, ink), Color::White(), 13);
    r->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
    return pupil;
  };
  face->pupilTransformR = makePupil("PupilR", kEyeCentreX);
  face->pupilTransformL = makePupil("PupilL", -kEyeCentreX);
  GameObject* mouth = Child(*faceGo, "Mouth", {0, -0.14f, 0});
  auto* mouthBase = AddSprite(*mouth, face->mouthHappy.mouthBase, Color::White(), 12);
  auto* mouthFront = AddSprite(*mouth, face->mouthHappy.mouthFront, Color::White(), 13);
  face->mouthComponents = {mouthBase, mouthFront};

  // legs (drawn in the figure's local space) and shoes
  const Color legInk = Darker(tint, 0.45f);
  auto makeLeg = [&](const std::string& name) {
    GameObject* go = Child(root, name);
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositionCount(11);
    line->widthMultiplier = 0.1f;
    line->SetColor(legInk);
    line->sortingLayer = kFigureSortingLayer;
    line->sortingOrder = 5;
    return line;
  };
  engine::LineRenderer* legR = makeLeg("LegR");
  engine::LineRenderer* legL = makeLeg("LegL");
  GameObject* shoeR = Child(root, "ShoeR", {0.2f, 0, 0});
  GameObject* shoeL = Child(root, "ShoeL", {-0.2f, 0, 0});
  AddSprite(*shoeR, ShoeSprite(), Color::White(), 7);
  AddSprite(*shoeL, ShoeSprite(), Color::White(), 6);

  // marker arrow over the figure: shown while "isOn"
  GameObject* arrow = Child(*pelvis, "Arrow", {0, 0.95f, 0});
  auto* arrowSprite = AddSprite(*arrow, ArrowSprite(), Color::White(), 40);
  arrowSprite->color = Color::Clear();  // hidden until the figure is focused
  auto* arrowAnim = arrow->AddComponent<engine::Animator>();
  {
    using engine::Ease;
    using engine::Tween;
    engine::TweenClip show{Tween::Tint(arrowSprite, Color::White(), 0.15f),
                           Tween::LocalPositionFromTo(arrow, {0, 1.2f, 0}, {0, 0.95f, 0}, 0.35f, Ease::OutBack)};
    show.Add(Tween::LocalPositionFromTo(arrow, {0, 0.95f, 0}, {0, 1.05f, 0}, 0.4f, Ease::InOutSine)
                 .Delay(0.35f)
                 .Loop(engine::TweenLoop::PingPong));
    engine::TweenClip hide{Tween::Tint(arrowSprite, Color::Clear(), 0.2f)};
    arrowAnim->Bind(engine::AnimatorBinding::Bool(QuoltPlayerController::arrowAnimatorBoolName, show, hide));
  }

  // particle effects
  GameObject* fx = Child(root, "Effects");
  auto* change = AddPuffs(*fx, "ChangeParticles", Color{1, 1, 1, 0.9f}, 14, false, 2.5f, 0.45f, 0.22f);
  auto* dead = AddPuffs(*fx, "DeadParticles", tint, 22, false, 4.0f, 0.6f, 0.28f);
  auto* smoke = AddPuffs(*fx, "GroundSmoke", Color{0.92f, 0.9f, 0.86f, 0.8f}, 8, false, 1.2f, 0.4f, 0.2f);
  auto* dash = AddPuffs(*fx, "DashSmoke", Color{0.92f, 0.9f, 0.86f, 0.7f}, 0, true, 0.6f, 0.35f, 0.16f);

  // the controller last: its Awake takes the parts above
  auto* controller = root.AddComponentWith<QuoltPlayerController>([&](QuoltPlayerController& c) {
    c.currentBodyScale = values.currentBodyScale;
    c.data_Figure = figure;
    c.data_Sounds = sounds;
    c.particle_change = change;
    c.particle_dead = dead;
    c.particle_smokeGround = smoke;
    c.particle_dashSmoke = dash;
    c.faceController = face;
    c.pelvisBone = pelvis;
    c.mainFigureTransform = mainBody;
    c.LegR_LineRenderer = legR;
    c.LegL_LineRenderer = legL;
    c.feetR_Transform = shoeR;
    c.feetL_Transform = shoeL;
    c.arrowAnimator = arrowAnim;
  });
  detector->playerComponent = controller;

  // The body's own animations: a flash of the body's colour (the pelvis is placed and
  // scaled by the size component, and the main body carries the damage box, so
  // neither is moved by an animation).
  {
    using engine::Tween;
    auto flash = [bodyRenderer, tint](Color from) {
      engine::TweenClip clip{Tween::Tint(bodyRenderer, from, 0.05f),
                             Tween::Tint(bodyRenderer, tint, 0.3f).Delay(0.05f)};
      return clip;
    };
    animator->Bind(engine::AnimatorBinding::Trigger("Grow", flash(Color::Lerp(tint, Color::White(), 0.6f))));
    animator->Bind(engine::AnimatorBinding::Trigger("Shrink", flash(Color::Lerp(tint, Color::White(), 0.4f))));
    animator->Bind(engine::AnimatorBinding::Trigger("Huge", flash(Color{0.95f, 0.3f, 0.3f, 1})));
  }
  return controller;
}

engine::Prefab FigurePrefab(FigureAuthoredValues values) {
  engine::Prefab prefab;
  prefab.name = values.name;
  prefab.build = [values](GameObject& root) { BuildFigure(root, values); };
  return prefab;
}

void RegisterFigurePrefabs() {
  PrefabRegistry::Register("QuoltPlayerController", [](const AuthoredObject& object) -> GameObject* {
    FigureAuthoredValues values;
    if (!object.name.empty()) values.name = object.name;
    const int scale = object.Int("currentBodyScale", static_cast<int>(values.currentBodyScale));
    if (scale < 0 || scale > QuoltPlayerData::maxScaleInteger) {
      engine::Log::Warning(object.Describe() + ": currentBodyScale " + std::to_string(scale) +
                           " fuera de rango, se usa Normal");
    } else {
      values.currentBodyScale = static_cast<QuoltPlayerData::BodyScales>(scale);
    }
    values.figureAsset = object.String("data_Figure", values.figureAsset);
    values.soundsAsset = object.String("data_Sounds", values.soundsAsset);
    values.layer = object.Int("layer", PhysicsLayers::Player);
    values.bodyLayer = object.Int("bodyLayer", PhysicsLayers::FigureBody);
    return object.Spawn(FigurePrefab(values));
  });
}

}  // namespace game
