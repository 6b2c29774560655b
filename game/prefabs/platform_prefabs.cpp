/*
 * Turns authored level objects, or plain value structs, into moving platforms and spring platforms
 * made of child objects, colliders and sprites. Control runs from a level object through its
 * `Build...Platform` function, which fills a values struct, to the prefab function that pairs
 * those values with a builder, and on to `Spawn`. The builders make the visible and solid parts
 * first and add the behaviour component last, because the behaviour is handed references to those
 * parts. Sizes are in world units, and the parts are placed relative to the object's own origin.
 */
#include "game/prefabs/platform_prefabs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/physics/collider2d.h"
#include "engine/render/line_renderer.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/object_shapes.h"
#include "game/prefabs/physics_layers.h"

namespace game {

using namespace object_shapes;
using engine::Vec2;
using engine::Vec3;

namespace {

const engine::Color kPlank{0.36f, 0.72f, 0.78f, 1};
const engine::Color kPlankTop{0.6f, 0.88f, 0.9f, 1};
const engine::Color kRail{0.23f, 0.21f, 0.31f, 0.22f};
const engine::Color kSpringBase{0.45f, 0.47f, 0.6f, 1};
const engine::Color kSpringPad{0.95f, 0.45f, 0.42f, 1};
// Ramp length per unit of spring height (about 27 degrees).
constexpr float kSpringRampRun = 2.0f;
const engine::Color kCoil{0.3f, 0.33f, 0.46f, 1};  // dark steel, so the coils read against sky and bushes

// A sprite drawn at `size` world units (nine-sliced when it has borders: the corners
// and the rim keep their size however long the plank).
engine::SpriteRenderer* AddSized(engine::GameObject& parent, const char* name, engine::SpriteRef sprite, Vec3 at,
                                 Vec2 size, int order, engine::Color color) {
  // Read before the next call, because `sprite` is moved into `AddSprite` and must not be looked
  // at afterwards.
  const bool sliced = sprite && sprite->border.any();
  engine::SpriteRenderer* r = AddSprite(parent, name, std::move(sprite), at, order, color);
  if (sliced) r->drawMode = engine::SpriteDrawMode::Sliced;
  r->SetSize(size);
  return r;
}

// A rounded, rimmed panel for nine-slicing, 0.4 units across at scale 1.
engine::SpriteRef RoundedSprite(const char* name) {
  // 64 pixels at 160 pixels per unit give the 0.4 units. The 20 pixel border must stay wider than
  // the 14 pixel corner radius, or stretching the middle would distort the rounded corners.
  auto image = engine::Images::GetOrCreate(name, [] { return engine::shapes::RoundedRect(64, 64, 14, Rimmed(4)); });
  return engine::Sprite::Create(image, engine::RectInt{0, 0, image->width(), image->height()}, 160, {0.5f, 0.5f},
                                engine::SpriteBorder{20, 20, 20, 20});
}

// The root stays at the start of the travel and holds the behaviour; only the child "Platform" has
// the collider and is placed along the path.
void BuildMovingPlatform(engine::GameObject& go, const MovePlatformValues& v) {
  const bool vertical = v.moveClass == MovePlatform::MovePlatformClass::isVertical;
  const float distance = vertical ? v.verticalDistance : v.horizontalDistance;
  // The rail from the start of the travel to its end.
  engine::GameObject* rail = engine::GameObject::Create("Rail", &go.transform());
  auto* line = rail->AddComponent<engine::LineRenderer>();
  // Points are local to the rail, so the line follows the object wherever it is placed. A vertical
  // platform with distance 3 gets a line from (0, 0) to (0, 3).
  line->useWorldSpace = false;
  line->SetPositionCount(2);
  line->SetPosition(0, {0, 0, 0});
  line->SetPosition(1, vertical ? Vec3{0, distance, 0} : Vec3{distance, 0, 0});
  line->widthMultiplier = 0.12f;
  line->SetColor(kRail);
  line->sortingOrder = -2;

  engine::GameObject* body = engine::GameObject::Create("Platform", &go.transform());
  // Layer and tag go on the child because that is where the collider is; a mask for the platform
  // layer has to hit this object, not the root.
  body->layer = PhysicsLayers::Platform;
  body->tag = "Ground";
  body->AddComponent<engine::BoxCollider2D>()->SetSize(v.size);
  AddSized(*body, "Plank", RoundedSprite("platform_plank"), {0, 0, 0}, v.size, 6, kPlank);
  // A light strip near the upper edge. For the default 2 × 0.4 plank it sits 0.12 above the centre
  // and measures 1.84 × 0.12. The lower bound of 0.1 keeps the width positive on very narrow
  // planks.
  AddSized(*body, "Top", ShapeSprite("platform_top", [] { return engine::shapes::RoundedRect(64, 24, 10); }),
           {0, v.size.y * 0.3f, 0}, {std::max(0.1f, v.size.x - 0.16f), std::min(0.12f, v.size.y * 0.35f)}, 7,
           kPlankTop);
  // The two axes use different sprite names because each name stands for one picture.
  engine::SpriteRenderer* icon = AddSprite(
      *body, "Icon",
      ShapeSprite(vertical ? "platform_icon_v" : "platform_icon_h",
                  [vertical] {
                    // Two small arrows along the axis of travel.
                    std::vector<Vec2> a = vertical ? std::vector<Vec2>{{20, 4}, {36, 18}, {4, 18}}
                                                   : std::vector<Vec2>{{4, 20}, {18, 4}, {18, 36}};
                    std::vector<Vec2> b = vertical ? std::vector<Vec2>{{20, 36}, {4, 22}, {36, 22}}
                                                   : std::vector<Vec2>{{36, 20}, {22, 36}, {22, 4}};
                    return engine::shapes::FromDistance(
                        40, 40,
                        [a, b](Vec2 p) {
                          // The smaller of two distances is the distance to both shapes taken
                          // together, so one image holds both arrows.
                          return std::min(engine::shapes::PolygonDistance(p, a), engine::shapes::PolygonDistance(p, b));
                        },
                        engine::ShapeStyle{});
                  }),
      {0, -0.02f, 0}, 8, engine::Color{0.2f, 0.42f, 0.48f, 1});

  auto* p = go.AddComponent<MovePlatform>();
  p->moveClass = v.moveClass;
  p->platformObject = body;
  p->platformIcon = &icon->gameObject();
  p->moveSpeed = v.moveSpeed;
  p->timeStatic = v.timeStatic;
  p->verticalDistance = v.verticalDistance;
  p->horizontalDistance = v.horizontalDistance;
  p->moveGap = v.moveGap;
  // Must come after the fields above are filled in, since the start point depends on the
  // direction, the travel length and the gap.
  body->transform().SetLocalPosition(p->GapPosition());
}

// Here the root itself is the solid box, unlike the moving platform. Heights are fractions of `h`
// measured from the box's centre, so base, coils and pad keep their proportions at any size.
void BuildSpring(engine::GameObject& go, const SpringPlatformValues& v) {
  go.layer = PhysicsLayers::Objects;
  go.tag = "Ground";
  auto* box = go.AddComponent<engine::BoxCollider2D>();
  box->SetSize(v.size);
  const float h = v.size.y, w = v.size.x;
  // Centred at -0.36h and 0.28h high, the base runs from the box's bottom at -0.5h up to -0.22h.
  AddSized(go, "Base", RoundedSprite("spring_base"), {0, -h * 0.36f, 0}, {w, h * 0.28f}, 6, kSpringBase);
  // The coils: tight upright zigzags between base and pad, one every 0.75
  // units of width, so even a wide, low platform reads as a row of springs.
  const int coils = std::max(1, static_cast<int>(std::lround(w / 0.75f)));
  for (int k = 0; k < coils; ++k) {
    engine::GameObject* coilGo =
        engine::GameObject::Create(k == 0 ? "Coil" : "Coil" + std::to_string(k + 1), &go.transform());
    // Puts each coil in the middle of its equal share of the width. A spring 3 wide has 4 coils,
    // at x = -1.125, -0.375, 0.375 and 1.125.
    coilGo->transform().SetLocalPosition(
        {w * ((static_cast<float>(k) + 0.5f) / static_cast<float>(coils) - 0.5f), 0, 0});
    auto* coil = coilGo->AddComponent<engine::LineRenderer>();
    coil->useWorldSpace = false;
    const int turns = 6;
    // Half the zigzag's width: at most 0.16, and at most 0.3 of the coil's share, so neighbours
    // cannot overlap. A spring 0.4 wide has one coil with a half width of 0.12.
    const float half = std::min(0.16f, 0.3f * w / static_cast<float>(coils));
    // Six strokes need seven points. Even points lie on the left and odd ones on the right,
    // climbing from -0.25h to 0.25h.
    coil->SetPositionCount(turns + 1);
    for (int i = 0; i <= turns; ++i)
      coil->SetPosition(i, {(i % 2 ? half : -half), -h * 0.25f + h * 0.5f * static_cast<float>(i) / turns, 0});
    coil->widthMultiplier = std::min(0.08f, h * 0.16f);
    coil->SetColor(kCoil);
    coil->sortingOrder = 5;
  }
  // A ramp on each side, from the floor up to the pad's top, so a figure walking into the
  // spring goes up onto it (and down off it) rather than being stopped by its side. Smooth
  // (no friction), so the climb costs little of the walk's speed; only the spring itself,
  // not its ramps, throws a figure that lands on it.
  const float run = kSpringRampRun * h;
  // Collected here so that the behaviour below can be given both ramps and tell them apart from
  // the spring's own box.
  engine::Handle<engine::GameObject> ramps[2];
  for (int side = 0; side < 2; ++side) {
    const float sign = side == 0 ? -1.0f : 1.0f;
    engine::GameObject* rampGo = engine::GameObject::Create(side == 0 ? "RampLeft" : "RampRight", &go.transform());
    // Copied by hand so that checks by layer or tag treat a ramp like the spring itself.
    rampGo->layer = go.layer;
    rampGo->tag = go.tag;
    auto* edge = rampGo->AddComponent<engine::EdgeCollider2D>();
    // From the floor at the outer end to the box's top corner. For the default 1 × 0.5 spring the
    // run is 1, so the left ramp goes from (-1.5, -0.25) to (-0.5, 0.25).
    edge->SetPoints({{sign * (w * 0.5f + run), -h * 0.5f}, {sign * w * 0.5f, h * 0.5f}});
    edge->SetFriction(0);
    engine::SpriteRenderer* look =
        AddSized(*rampGo, "RampLook",
                 ShapeSprite("spring_ramp",
                             [] {
                               return engine::shapes::Polygon(128, 64, {{0, 64}, {128, 64}, {128, 4}}, 3, Rimmed(4));
                             }),
                 {sign * (w * 0.5f + run * 0.5f), 0, 0}, {run, h}, 6, kSpringBase);
    // The picture rises towards the right, which suits the left ramp; the right one is its mirror
    // image.
    look->flipX = side == 1;
    ramps[side] = rampGo;
  }

  // The pad's sprite is a child of its own, so the animation can move and scale the pad object
  // without touching the sprite's size.
  engine::GameObject* padGo = engine::GameObject::Create("Pad", &go.transform());
  padGo->transform().SetLocalPosition({0, h * 0.36f, 0});
  AddSized(*padGo, "PadLook", RoundedSprite("spring_pad"), {0, 0, 0}, {w, h * 0.3f}, 7, kSpringPad);

  auto* spring = go.AddComponent<SpringPlatform>();
  spring->springForce = v.springForce;
  spring->collisionMagnitudeTolerance = v.collisionMagnitudeTolerance;
  spring->rampLeft = ramps[0];
  spring->rampRight = ramps[1];
  if (v.withAnimator) {
    auto* anim = go.AddComponent<engine::Animator>();
    // The tween's function outlives this call, so it holds a handle and asks for the object at
    // each step instead of keeping a bare pointer.
    engine::Handle<engine::GameObject> pad(padGo);
    // Must equal the position given to the pad above, or the pad would jump when the clip starts
    // and settle in the wrong place.
    const Vec3 rest{0, h * 0.36f, 0};
    anim->Bind(engine::AnimatorBinding::Trigger(
        "Spring", engine::TweenClip{engine::Tween::Float(
                      [pad, rest, h](float t) {
                        if (engine::GameObject* p = pad.get()) {
                          // Down a little, then up past rest and back: a boing.
                          const float k = std::sin(t * 6.2832f) * (1 - t);
                          // At t = 0.25 `k` is 0.75, so the pad is 0.1875h above rest and
                          // stretched to 1.15 in height; at t = 0.75 `k` is -0.25 and it is
                          // 0.0625h below. The factor (1 - t) fades the swing, so the clip ends
                          // exactly at rest and at scale 1.
                          p->transform().SetLocalPosition(rest + Vec3{0, 0.25f * h * k, 0});
                          p->transform().SetLocalScale({1 - 0.12f * k, 1 + 0.2f * k, 1});
                        }
                      },
                      0, 1, 0.45f, engine::Ease::Linear)}));
    spring->animator = anim;
  }
}

}  // namespace

engine::Prefab MovePlatformPrefab(MovePlatformValues values) { return MakePrefab(values, BuildMovingPlatform); }

engine::Prefab SpringPlatformPrefab(SpringPlatformValues values) { return MakePrefab(values, BuildSpring); }

// Starts from the defaults of `MovePlatformValues` and replaces only what the level object
// supplies, so those defaults are also the defaults of the level file.
engine::GameObject* BuildMovePlatform(const AuthoredObject& obj) {
  MovePlatformValues v;
  v.name = obj.name.empty() ? v.name : obj.name;
  // A point has no extent, and a zero size would make an empty collider, so both keep the default
  // size.
  if (!obj.isPoint && obj.size.x > 0 && obj.size.y > 0) v.size = obj.size;
  if (obj.Has("moveClass")) {
    // The value may be a JSON number or a text; numbers become text so that one comparison serves
    // both. The `Has` check around this must stay, because indexing a constant JSON object with an
    // absent key is undefined.
    const bool isNumber = obj.properties["moveClass"]["value"].is_number();
    const std::string text = isNumber ? std::to_string(obj.Int("moveClass", 1)) : obj.String("moveClass", "");
    // 0 is vertical and 1 horizontal. Other words are reported, and the platform is still built
    // with the default direction.
    if (text == "isVertical" || text == "0")
      v.moveClass = MovePlatform::MovePlatformClass::isVertical;
    else if (text == "isHorizontal" || text == "1")
      v.moveClass = MovePlatform::MovePlatformClass::isHorizontal;
    else
      obj.Error("moveClass '" + text + "' is neither isVertical nor isHorizontal; isHorizontal is used");
  }
  v.moveSpeed = obj.Float("moveSpeed", v.moveSpeed);
  v.timeStatic = obj.Float("timeStatic", v.timeStatic);
  v.verticalDistance = obj.Float("verticalDistance", v.verticalDistance);
  v.horizontalDistance = obj.Float("horizontalDistance", v.horizontalDistance);
  v.moveGap = obj.Float("moveGap", v.moveGap);
  return obj.Spawn(MovePlatformPrefab(v));
}

// Works like `BuildMovePlatform`. `withAnimator` is not read from the level object, so springs
// built here keep its default and get the pad animation.
engine::GameObject* BuildSpringPlatform(const AuthoredObject& obj) {
  SpringPlatformValues v;
  v.name = obj.name.empty() ? v.name : obj.name;
  if (!obj.isPoint && obj.size.x > 0 && obj.size.y > 0) v.size = obj.size;
  v.springForce = obj.Float("springForce", v.springForce);
  v.collisionMagnitudeTolerance = obj.Float("collisionMagnitudeTolerance", v.collisionMagnitudeTolerance);
  return obj.Spawn(SpringPlatformPrefab(v));
}

}  // namespace game
