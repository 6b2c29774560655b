/*
 * Builds a small showcase scene wholly in code: shapes are drawn into images, wrapped in sprites
 * and placed as world objects, canvases and interface elements. RegisterDemoScene gives the
 * runtime BuildDemo, which creates the objects in one pass and stores handles to the moving ones
 * in a DemoDirector. The director then recomputes their poses on each update from one running
 * time. The play button takes a separate path: its click listener calls a DemoCounter and fires an
 * Animator trigger. Handles are tested before use, so a part that is gone just stops moving.
 */
#include "game/scenes/demo_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {
using namespace engine;

namespace {

// The 72 comes from the camera set up below: an orthographicSize of 5 shows 10 units of height,
// and 720 / 10 = 72. At 144, the 176-pixel body is about 1.22 units wide.
constexpr float kPpu = 144;  // demo images are drawn at twice 720p's 72 pixels per unit

// Takes 0xRRGGBB with alpha given apart, since bits above the lowest 24 are masked off. For
// example 0xFF8A3D gives red 255/255 = 1, green 138/255 = 0.54 and blue 61/255 = 0.24.
constexpr Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Palette.
constexpr Color kSkyTop = Hex(0x7EC8F2), kSkyBottom = Hex(0xE3F4FB);
constexpr Color kSun = Hex(0xFFD45C), kSunHalo = Hex(0xFFF1B0, 0.55f);
constexpr Color kHillBack = Hex(0xB2E09C), kHillFront = Hex(0x92D37F);
constexpr Color kGrassTop = Hex(0x7CC86B), kGrassBottom = Hex(0x5DAA50), kGrassEdge = Hex(0x4A8F41);
constexpr Color kInk = Hex(0x3A3550);
constexpr Color kBody = Hex(0xFF8A3D), kBodyEdge = Hex(0xD9621B);
constexpr Color kWood = Hex(0xEDBE7C), kWoodEdge = Hex(0xA36D37), kWoodText = Hex(0x5A3A1A);
constexpr Color kCoral = Hex(0xFF6B6B);
constexpr Color kTeal = Hex(0x3CCFC0), kSkyBlue = Hex(0x4CC9F0);
// The garland picks from these with i % 5, so that divisor has to follow the number of entries.
const Color kPennants[] = {Hex(0xFF6B6B), Hex(0xFFD23F), Hex(0x4CC9F0), Hex(0x7BD389), Hex(0xB388EB)};

// --- images -----------------------------------------------------------------

SpriteRef MakeSprite(const std::string& name, const std::function<Image()>& make, Vec2 pivot = {0.5f, 0.5f},
                     SpriteBorder border = {}) {
  // The name is the key the image is looked up by, so two different drawings need two different
  // names. The sprite itself is made anew on each call, which is why BuildDemo keeps shared ones
  // such as dot, ring and pill in variables.
  auto img = Images::GetOrCreate("demo/" + name, make);
  auto s = Sprite::Create(img, RectInt{0, 0, img->width(), img->height()}, kPpu, pivot, border);
  s->name = name;
  return s;
}

ShapeStyle Fill(Color c) { return ShapeStyle::Filled(c); }

ShapeStyle Outlined(Color fill, Color edge, float width) { return ShapeStyle::Outlined(fill, edge, width); }

// Clouds that repeat sideways: blobs are drawn again one width to each side.
Image CloudStrip() {
  const int w = 1024, h = 256;
  struct Blob {
    float x, y, r;
  };
  // Centres and radii are in image pixels with y pointing down. The last circle shows why copies
  // are needed: 990 + 40 = 1030 runs 6 pixels past the right edge, and its copy at 990 - 1024 =
  // -34 fills x = 0 to 6 on the left.
  const std::vector<Blob> blobs{{90, 170, 46},  {150, 150, 62}, {215, 172, 42}, {430, 120, 34}, {480, 104, 48},
                                {535, 122, 36}, {760, 180, 52}, {830, 158, 70}, {905, 182, 46}, {990, 175, 40}};
  ShapeStyle st = Fill(Color{1, 1, 1, 0.92f});
  return shapes::FromDistance(
      w, h,
      [&](Vec2 p) {
        // Starts far larger than any real distance; taking the minimum over the shapes then yields
        // the distance to their union.
        float d = 1e9f;
        for (const auto& b : blobs)
          for (float off : {-static_cast<float>(w), 0.0f, static_cast<float>(w)}) {
            d = std::min(d, shapes::CircleDistance(p, {b.x + off, b.y}, b.r));
            // A flat pill under each circle gives the cloud a level base. Its centre is 0.45 r
            // lower and it reaches 0.55 r further, so it ends at r, level with the bottom of the
            // circle.
            d = std::min(d, shapes::RoundedBoxDistance(p, {b.x + off, b.y + b.r * 0.45f}, {b.r * 1.6f, b.r * 0.55f},
                                                       b.r * 0.55f));
          }
        return d;
      },
      st);
}

Image Diamond(int w, int h, Color fill, Color edge) {
  float pad = 3;
  // Listed from the top point clockwise, with the widest part at 38% of the height. For 120 by 140
  // the points are (60, 3), (117, 53.2), (60, 137) and (3, 53.2); the pad keeps the tips off the
  // image border.
  std::vector<Vec2> pts{{w * 0.5f, pad}, {w - pad, h * 0.38f}, {w * 0.5f, h - pad}, {pad, h * 0.38f}};
  return shapes::Polygon(w, h, pts, 4, Outlined(fill, edge, 6));
}

// --- objects ----------------------------------------------------------------

GameObject* SpriteObject(const std::string& name, SpriteRef sprite, Vec3 pos, int order, Color color = Color::White(),
                         Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  // The meaning of pos depends on the parent: an offset from it when there is one, a world
  // position otherwise.
  if (parent)
    go->transform().SetLocalPosition(pos);
  else
    go->transform().SetPosition(pos);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingOrder = order;
  return go;
}

RectTransform* UiObject(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                        Vec2 pos, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  // With equal anchors the rect is pinned to one point of its parent and size is its full size.
  // With anchors {0, 0} and {1, 1} it stretches with the parent and size is added to that, so a
  // zero size fills the parent.
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

UIText* AddText(GameObject& go, const std::string& text, float size, Color color, TextAnchor align,
                const std::string& font = "bold") {
  auto* t = go.AddComponent<UIText>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->font = font;
  // Text often lies over a button's image; leaving it out of pointer hits lets the press reach the
  // image beneath.
  t->raycastTarget = false;
  return t;
}

// The control point c comes second and the end point b third. The curve starts at a and ends at b
// but is only pulled towards c: at t = 0.5 it is at (a + 2c + b) / 4.
Vec3 Bezier(Vec3 a, Vec3 c, Vec3 b, float t) {
  float u = 1 - t;
  return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

// Moves the figure's legs, bobs the gem, scrolls the clouds and fills the
// loading circle.
class DemoDirector : public Behaviour {
 public:
  // BuildDemo fills these in as it creates the objects, and the later ones are set long after the
  // director itself exists.
  Handle<GameObject> body, gem;
  Handle<LineRenderer> legR, legL;
  Handle<GameObject> shoeR, shoeL;
  Handle<UIImage> clouds, loading;
  Handle<ParticleSystem> sparkles;
  // The two rest positions use different spaces: bodyRest is local to the figure, gemRest is in
  // world space, matching the setters in Pose. Offsets are added to the rest position and not to
  // the current one, so no drift builds up.
  Vec3 bodyRest{}, gemRest{};

 protected:
  // Ninety steps of 1/60 s make 1.5 s, close to the longest sparkle lifetime of 1.6 s, so the
  // emitter starts near its steady state.
  void Start() override {
    // Warm the sparkles up so the first frame already shows some.
    if (sparkles)
      for (int i = 0; i < 90; ++i) sparkles->Simulate(1.0f / 60.0f);
    // BuildDemo sets the number of leg points but not their places, and leaves the shoes at the
    // origin; this pose puts them right before the first update.
    Pose(0);
  }

  void Update() override {
    time_ += Time::deltaTime();
    Pose(time_);
  }

 private:
  // Everything here is computed from t alone, with nothing carried over from the last call, so the
  // result does not depend on the frame rate.
  void Pose(float t) {
    // 0.9 full strides per second, as an angle in radians.
    const float phase = t * 2 * kPi * 0.9f;
    // Doubling the phase gives two bobs per stride, one for each leg.
    const float bob = std::sin(phase * 2) * 0.035f;
    if (body) body->transform().SetLocalPosition(bodyRest + Vec3{0, bob, 0});
    if (gem) gem->transform().SetPosition(gemRest + Vec3{0, std::sin(t * 2.2f) * 0.12f, 0});
    // Moves one image width in about 83 s (1 / 0.012). The value keeps growing and is not wrapped
    // here; the strip must repeat sideways without a seam. Only x changes, so the width set in
    // BuildDemo stays.
    if (clouds) clouds->uvRect.x = t * 0.012f;
    // The inner term runs from 0 to 1, so the fill swings between 0.35 and 0.85 and stands at 0.6
    // when t = 0.
    if (loading) loading->SetFillAmount(0.35f + 0.5f * (0.5f + 0.5f * std::sin(t * 1.3f)));
    // Legs: quadratic curves from the hips to the feet, knees bent forward.
    for (int side = 0; side < 2; ++side) {
      LineRenderer* leg = side == 0 ? legR.get() : legL.get();
      GameObject* shoe = side == 0 ? shoeR.get() : shoeL.get();
      // Without its leg a shoe is not moved either, as its place comes from the foot computed
      // below.
      if (!leg) continue;
      float s = side == 0 ? 1.0f : -1.0f;
      // The left leg runs half a cycle behind, so one foot is lifted while the other is down.
      float p = phase + (side == 0 ? 0.0f : kPi);
      // The hip follows the bob but the foot does not, so the legs flex as the body moves. Both
      // are local to the figure.
      Vec3 hip{0.2f * s, 0.58f + bob, 0};
      // Clamping the sine at zero keeps the foot at height 0.1 for half the cycle; in the other
      // half it rises to at most 0.16.
      Vec3 foot{0.24f * s + std::cos(p) * 0.06f, 0.1f + std::max(0.0f, std::sin(p)) * 0.06f, 0};
      Vec3 d = foot - hip;
      // This is d turned a quarter counter-clockwise: a leg pointing straight down, (0, -1), gives
      // (1, 0), the side the face looks to. The hip stays at least 0.385 above the foot, so d has
      // length to normalize.
      Vec2 n = Vec2{-d.y, d.x}.normalized();
      // The knee is the control point of the curve, so the drawn leg bends by half of this offset,
      // 0.055 at its middle.
      Vec3 knee = hip + d * 0.5f + Vec3{n.x, n.y, 0} * 0.11f;
      // Read back from the renderer, so BuildDemo alone decides how smooth a leg is. It must be at
      // least 2 because of the division by count - 1; with 11 points t goes from 0 to 1 in steps
      // of 0.1.
      const int count = leg->positionCount();
      for (int i = 0; i < count; ++i) leg->SetPosition(i, Bezier(hip, knee, foot, static_cast<float>(i) / (count - 1)));
      if (shoe) shoe->transform().SetLocalPosition(foot + Vec3{0.07f, -0.02f, 0});
    }
  }
  float time_ = 0;
};

// The play button pops and counts coins.
class DemoCounter : public Behaviour {
 public:
  Handle<UIText> label;
  // Has to match the number in the label's first text in BuildDemo, as the label is rewritten only
  // when a coin is added.
  int coins = 12;
  void Add() {
    ++coins;
    // The two escaped bytes are the UTF-8 form of the multiplication sign. The space after them
    // also ends the hex escape, which would otherwise take in a following digit.
    if (label) label->text = "\xC3\x97 " + std::to_string(coins);
  }
};

// Depth in the world comes from sortingOrder: sun and hills from -90 to -55, ground and flowers at
// -10 and -9, the figure from 9 to 14, sparkles at 20. The raw pointers here serve during the
// build; the director, the counter and the click listener hold handles instead.
void BuildDemo() {
  // Camera.
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = kSkyBottom;

  // Sky and clouds: a screen-space canvas drawn behind the world.
  GameObject* backdrop = GameObject::Create("Backdrop");
  auto* bc = backdrop->AddComponent<Canvas>();
  bc->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  bc->sortingOrder = -100;
  RectTransform* sky = UiObject("Sky", &backdrop->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  auto* skyImg = sky->gameObject().AddComponent<UIImage>();
  // The colour changes only from top to bottom, so 4 pixels of width are enough to stretch over
  // the screen.
  skyImg->sprite = MakeSprite("sky", [] { return shapes::Gradient(4, 256, kSkyTop, kSkyBottom); });
  skyImg->raycastTarget = false;
  RectTransform* cloudRt = UiObject("Clouds", &backdrop->transform(), {0, 0.5f}, {1, 0.98f}, {0.5f, 0.5f}, {}, {});
  auto* cloudImg = cloudRt->gameObject().AddComponent<UIImage>();
  cloudImg->sprite = MakeSprite("clouds", CloudStrip);
  // Shows 1.6 widths of the strip at once, so a repeat is in view and its two edges have to match.
  cloudImg->uvRect = {0, 0, 1.6f, 1};
  cloudImg->raycastTarget = false;

  // Sun and hills.
  SpriteObject("SunHalo", MakeSprite("sun_halo", [] { return shapes::SoftCircle(360, Color::White()); }),
               {6.3f, 3.1f, 0}, -90, kSunHalo);
  SpriteObject(demo::kSun, MakeSprite("sun", [] { return shapes::Circle(260); }), {6.3f, 3.1f, 0}, -89, kSun);
  auto hill = MakeSprite("hill", [] { return shapes::Circle(512); });
  auto placeHill = [&](const char* name, Vec3 p, float diameter, Color c, int order) {
    GameObject* h = SpriteObject(name, hill, p, order, c);
    // One circle image serves all four hills. It is 512 / 144 = 3.56 units wide, so a diameter of
    // 9.5 needs a scale of about 2.67.
    float k = diameter / hill->size().x;
    h->transform().SetLocalScale({k, k, 1});
  };
  placeHill("HillBackL", {-6.0f, -4.6f, 0}, 9.5f, kHillBack, -60);
  placeHill("HillBackR", {4.8f, -5.6f, 0}, 12.0f, kHillBack, -60);
  placeHill("HillFrontL", {-1.5f, -6.6f, 0}, 9.0f, kHillFront, -55);
  placeHill("HillFrontR", {8.8f, -5.4f, 0}, 7.5f, kHillFront, -55);

  // Ground: one sliced rounded rectangle.
  ShapeStyle grass = Outlined(kGrassTop, kGrassEdge, 7);
  grass.verticalGradient = true;
  grass.fillBottom = kGrassBottom;
  // The 40-pixel border encloses the corner radius of 34, so the corners keep their shape and the
  // 48 pixels between them are stretched.
  SpriteBorder b{40, 40, 40, 40};
  GameObject* ground =
      SpriteObject("Ground",
                   MakeSprite(
                       "ground", [grass] { return shapes::RoundedRect(128, 128, 34, grass); }, {0.5f, 0.5f}, b),
                   {0, -3.95f, 0}, -10);
  ground->GetComponent<SpriteRenderer>()->drawMode = SpriteDrawMode::Sliced;
  // The top of the ground is at -3.95 + 2.7 / 2 = -2.6. Signs, figure and checkpoint stand at
  // -2.7, -2.62 and -2.66, slightly below it, so they need to move along if this size or position
  // changes.
  ground->GetComponent<SpriteRenderer>()->SetSize({40.0f, 2.7f});  // wider than any screen
  auto dot = MakeSprite("dot", [] { return shapes::Circle(48); });
  const float flowerX[] = {-8.1f, -6.2f, -4.1f, -1.9f, 2.1f, 4.6f, 7.7f};
  for (int i = 0; i < 7; ++i) {
    // Odd flowers sit 0.05 lower, at -2.87 instead of -2.82, so that the row does not look ruled.
    GameObject* f = SpriteObject("Flower" + std::to_string(i), dot, {flowerX[i], -2.82f - 0.05f * (i % 2), 0}, -9,
                                 i % 3 == 0   ? Hex(0xFFFFFF)
                                 : i % 3 == 1 ? Hex(0xFFD23F)
                                              : Hex(0xFF9EC7));
    f->transform().SetLocalScale({0.55f, 0.55f, 1});
  }

  // Garland: a quadratic Bézier string with pennants hanging from it.
  {
    GameObject* g = GameObject::Create(demo::kGarland);
    auto* line = g->AddComponent<LineRenderer>();
    // The string hangs less low than its control point c: halfway its height is (4.0 + 2 * 1.7 +
    // 4.3) / 4 = 2.925, not 1.7.
    const Vec3 a{-9.6f, 4.0f, 0}, c{-5.4f, 1.7f, 0}, e{-1.4f, 4.3f, 0};
    line->SetPositionCount(28);
    for (int i = 0; i < 28; ++i) line->SetPosition(i, Bezier(a, c, e, i / 27.0f));
    line->widthMultiplier = 0.055f;
    line->SetColor(Hex(0x6D4C7D));
    line->sortingOrder = 5;
    // The pivot is the middle of the top edge, so a pennant hangs from its point on the string and
    // turns about it.
    auto pennant = MakeSprite("pennant",
                              [] {
                                ShapeStyle s = Fill(Color::White());
                                return shapes::Polygon(80, 96, {{4, 4}, {76, 4}, {40, 92}}, 5, s);
                              },
                              {0.5f, 1.0f});
    for (int i = 0; i < 8; ++i) {
      // Runs from 0.15 to 0.85, keeping the ends of the string bare and the samples at t - 0.01
      // and t + 0.01 on the curve.
      float t = 0.15f + i * 0.1f;
      Vec3 p = Bezier(a, c, e, t);
      // The difference of two nearby points gives the direction of the string. Its length does not
      // matter, since atan2 uses only the ratio and the signs.
      Vec3 tangent = (Bezier(a, c, e, t + 0.01f) - Bezier(a, c, e, t - 0.01f));
      float angle = std::atan2(tangent.y, tangent.x) * kRad2Deg;
      GameObject* pn = SpriteObject("Pennant" + std::to_string(i), pennant, p, 6, kPennants[i % 5]);
      pn->transform().SetRotation(angle);
    }
  }

  // Signs with the greeting in three languages.
  auto post = MakeSprite("post", [] { return shapes::RoundedRect(40, 200, 14, Outlined(Hex(0xC98F52), kWoodEdge, 5)); },
                         {0.5f, 0.0f});
  SpriteBorder wb{36, 36, 36, 36};
  auto board = MakeSprite(
      "board", [] { return shapes::RoundedRect(128, 128, 30, Outlined(kWood, kWoodEdge, 7)); }, {0.5f, 0.5f}, wb);
  struct SignSpec {
    const char* name;
    const char* text;
    float x;
  };
  const SignSpec signs[] = {
      {demo::kSignEs, "Hola", -7.4f}, {demo::kSignEn, "Hello", -5.0f}, {demo::kSignRu, "Привет", -2.45f}};
  for (const auto& s : signs) {
    GameObject* root = GameObject::Create(s.name);
    root->transform().SetPosition({s.x, -2.7f, 0});
    // The post is 200 / 144 = 1.39 units tall and the board's lower edge is at 1.45 - 0.43 = 1.02,
    // so the post's top end is hidden behind the board.
    SpriteObject("Post", post, {0, 0, 0}, 0, Color::White(), &root->transform());
    GameObject* label = GameObject::Create("Label", &root->transform());
    label->transform().SetLocalPosition({0, 1.45f, 0});
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = s.text;
    tm->fontSize = 0.46f;
    tm->color = kWoodText;
    tm->font = "bold";
    tm->sortingOrder = 2;
    // Measured once text, fontSize and font are set, because the board's width is derived from it.
    Vec2 ts = tm->size();
    GameObject* bd = SpriteObject("Board", board, {0, 1.45f, 0}, 1, Color::White(), &root->transform());
    auto* br = bd->GetComponent<SpriteRenderer>();
    br->drawMode = SpriteDrawMode::Sliced;
    // Leaves 0.55 of margin around the word but never goes below 1.3: a text 1.0 wide gets a board
    // of 1.55, one 0.6 wide gets 1.3.
    br->SetSize({std::max(1.3f, ts.x + 0.55f), 0.86f});
  }

  // The figure: a round body with masked pupils, a smile and Bézier legs.
  DemoDirector* director = GameObject::Create("Director")->AddComponent<DemoDirector>();
  {
    GameObject* fig = GameObject::Create("Figure");
    fig->transform().SetPosition({0.2f, -2.62f, 0});
    GameObject* bodyGo = SpriteObject(
        demo::kFigureBody, MakeSprite("body", [] { return shapes::Circle(176, Outlined(kBody, kBodyEdge, 7)); }),
        {0, 1.05f, 0}, 11, Color::White(), &fig->transform());
    director->body = bodyGo;
    // Must equal the local position given to the body above, or the body jumps at the first pose.
    director->bodyRest = {0, 1.05f, 0};
    SpriteObject("Shine", MakeSprite("shine", [] { return shapes::SoftCircle(64); }), {-0.2f, 0.22f, 0}, 12,
                 Color{1, 1, 1, 0.45f}, &bodyGo->transform());
    SpriteObject("Sprout",
                 MakeSprite("leaf", [] { return shapes::Capsule(72, 36, Outlined(Hex(0x7BD389), Hex(0x4E9A45), 5)); }),
                 {0.12f, 0.6f, 0}, 10, Color::White(), &bodyGo->transform())
        ->transform()
        .SetLocalRotation(35);
    auto eyeSprite = MakeSprite("eye", [] { return shapes::Circle(56); });
    auto pupilSprite = MakeSprite("pupil", [] { return shapes::Circle(36); });
    for (int side = 0; side < 2; ++side) {
      float x = side == 0 ? 0.24f : -0.12f;
      GameObject* eye =
          SpriteObject(side == 0 ? "EyeR" : "EyeL", eyeSprite, {x, 0.1f, 0}, 12, Color::White(), &bodyGo->transform());
      // The mask has the same sprite as the eye, so the pupil is cut exactly at the eye's edge. It
      // is needed: the pupil's far side is about 0.104 + 0.125 = 0.229 from the eye's centre,
      // while the eye's radius is about 0.194.
      eye->AddComponent<SpriteMask>()->sprite = eyeSprite;
      GameObject* pupil = SpriteObject("Pupil", pupilSprite, {0.085f, -0.06f, 0}, 13, kInk, &eye->transform());
      pupil->GetComponent<SpriteRenderer>()->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    }
    SpriteObject("CheekR", dot, {0.34f, -0.1f, 0}, 12, Hex(0xFF5E7E, 0.35f), &bodyGo->transform())
        ->transform()
        .SetLocalScale({0.9f, 0.7f, 1});
    GameObject* mouth = GameObject::Create("Mouth", &bodyGo->transform());
    auto* smile = mouth->AddComponent<LineRenderer>();
    // The points are local to the mouth, a child of the body, so the smile bobs along without
    // being recomputed.
    smile->useWorldSpace = false;
    smile->SetPositionCount(9);
    for (int i = 0; i < 9; ++i)
      smile->SetPosition(i, Bezier({0.02f, -0.13f, 0}, {0.13f, -0.27f, 0}, {0.25f, -0.11f, 0}, i / 8.0f));
    smile->widthMultiplier = 0.045f;
    smile->SetColor(kInk);
    smile->sortingOrder = 14;
    auto shoe = MakeSprite("shoe", [] { return shapes::Capsule(64, 34); });
    for (int side = 0; side < 2; ++side) {
      // Legs and shoes are children of the figure and not of the body, which keeps the feet from
      // bobbing with it.
      GameObject* legGo = GameObject::Create(side == 0 ? "LegR" : "LegL", &fig->transform());
      auto* leg = legGo->AddComponent<LineRenderer>();
      leg->useWorldSpace = false;
      leg->SetPositionCount(11);
      leg->widthMultiplier = 0.085f;
      leg->SetColor(kInk);
      // Below the shoes at 10 and the body at 11. The hips lie inside the body's circle, so the
      // upper ends of the legs are covered.
      leg->sortingOrder = 9;
      GameObject* sh = SpriteObject(side == 0 ? "ShoeR" : "ShoeL", shoe, {}, 10, kInk, &fig->transform());
      (side == 0 ? director->legR : director->legL) = leg;
      (side == 0 ? director->shoeR : director->shoeL) = sh;
    }
  }

  // Stars that pulse while their "isOn" is true.
  auto star =
      MakeSprite("star", [] { return shapes::Star(120, 5, 0.5f, 6, Outlined(Hex(0xFFD23F), Hex(0xE8A600), 6)); });
  const Vec3 starPos[] = {{-1.35f, 0.9f, 0}, {1.75f, 1.5f, 0}};
  for (int i = 0; i < 2; ++i) {
    GameObject* s = SpriteObject("Star" + std::to_string(i), star, starPos[i], 6);
    s->transform().SetLocalRotation(i == 0 ? -12.0f : 10.0f);
    Vec3 base = i == 0 ? Vec3{1, 1, 1} : Vec3{0.75f, 0.75f, 1};
    s->transform().SetLocalScale(base);
    auto* anim = s->AddComponent<Animator>();
    // Both clips get the star's own base scale, so the second star works around 0.75 and not
    // around 1.
    anim->Bind(AnimatorBinding::Bool("isOn", clips::ScalePulse(s, base, 0.1f, 1.1f), clips::ScaleTo(s, base)));
    anim->SetBool("isOn", true);
  }

  // A checkpoint flag with its loading circle on a world-space canvas.
  {
    GameObject* cp = GameObject::Create("Checkpoint");
    cp->transform().SetPosition({3.5f, -2.66f, 0});
    SpriteObject("Pole",
                 MakeSprite("pole", [] { return shapes::RoundedRect(24, 300, 10, Fill(Hex(0x8D8FA8))); }, {0.5f, 0}),
                 {0, 0, 0}, 1, Color::White(), &cp->transform());
    // The pivot is the image's top left corner, which is fixed at 2.05, just under the top of the
    // 300 / 144 = 2.08 unit pole.
    GameObject* flag = SpriteObject(
        "Flag",
        MakeSprite("flag",
                   [] {
                     return shapes::Polygon(150, 110, {{4, 4}, {146, 55}, {4, 106}}, 6, Fill(Color::White()));
                   },
                   {0.0f, 1.0f}),
        {0.06f, 2.05f, 0}, 2, Hex(0x4C7DF0), &cp->transform());
    (void)flag;
    GameObject* canvasGo = GameObject::Create("LoadingCanvas", &cp->transform());
    canvasGo->transform().SetLocalPosition({0.62f, 2.95f, 0});
    // Canvas units are scaled down to world units: 100 * 0.0105 makes the circle 1.05 units wide.
    canvasGo->transform().SetLocalScale({0.0105f, 0.0105f, 1});
    auto* wc = canvasGo->AddComponent<Canvas>();
    wc->renderMode = CanvasRenderMode::WorldSpace;
    wc->sortingOrder = 3;
    // No RectTransform is added by hand; the lookup counts on the Canvas to have brought one, so
    // it has to come after the Canvas is added.
    canvasGo->GetComponent<RectTransform>()->sizeDelta = {100, 100};
    auto ring = MakeSprite("ring", [] { return shapes::Ring(200, 30); });
    RectTransform* back = UiObject("LoadingBack", &canvasGo->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* backImg = back->gameObject().AddComponent<UIImage>();
    backImg->sprite = ring;
    backImg->color = Color{1, 1, 1, 0.6f};
    RectTransform* fill = UiObject(demo::kLoadingFill, &canvasGo->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* fillImg = fill->gameObject().AddComponent<UIImage>();
    fillImg->sprite = ring;
    fillImg->color = kSkyBlue;
    fillImg->type = ImageType::Filled;
    fillImg->fillMethod = FillMethod::Radial360;
    // A starting value only: the director's first pose replaces it with 0.6.
    fillImg->SetFillAmount(0.65f);
    director->loading = fillImg;
  }

  // A gem with sparkles and its value on it.
  {
    GameObject* gem = SpriteObject("Gem", MakeSprite("gem", [] { return Diamond(120, 140, kTeal, Hex(0x1E9C8F)); }),
                                   {6.4f, -1.5f, 0}, 7);
    director->gem = gem;
    director->gemRest = {6.4f, -1.5f, 0};
    // As a child of the gem the number bobs with it; the sparkles below have no parent and stay in
    // place.
    GameObject* value = GameObject::Create("Value", &gem->transform());
    value->transform().SetLocalPosition({0, 0.08f, 0});
    auto* tm = value->AddComponent<TextMesh>();
    tm->text = "5";
    tm->fontSize = 0.42f;
    tm->font = "bold";
    tm->color = Color::White();
    tm->sortingOrder = 8;
    GameObject* sp = GameObject::Create(demo::kSparkles);
    sp->transform().SetPosition({6.4f, -1.6f, 0});
    auto* ps = sp->AddComponent<ParticleSystem>();
    // With lifetimes averaging 1.25 s, this rate keeps about 18 * 1.25 = 22 sparkles alive.
    ps->rateOverTime = 18;
    ps->startLifetime = {0.9f, 1.6f};
    ps->startSpeed = {0.6f, 1.3f};
    ps->startSize = {0.16f, 0.32f};
    ps->shapeSpread = 140;
    ps->shapeRadius = 0.35f;
    ps->gravityModifier = -0.03f;
    ps->drag = 0.6f;
    ps->startColor = Hex(0xFFE45C);
    ps->startColorAlt = Hex(0xFFFFFF);
    ps->sizeOverLifetimeEnd = 0.2f;
    // Ends at zero alpha, so sparkles fade out instead of vanishing at the end of their life.
    ps->colorOverLifetimeEnd = Color{1, 1, 1, 0};
    ps->sortingOrder = 20;
    director->sparkles = ps;
  }
  director->clouds = cloudImg;

  // The interface: coin counter, title, pause and play buttons.
  GameObject* ui = GameObject::Create("UI");
  auto* canvas = ui->AddComponent<Canvas>();
  canvas->sortingOrder = 10;
  Transform* root = &ui->transform();
  SpriteBorder pb{44, 44, 44, 44};
  auto pill = MakeSprite(
      "pill", [] { return shapes::RoundedRect(128, 128, 48); }, {0.5f, 0.5f}, pb);

  // Anchors and pivot are all the top left corner, and y points up, so {36, -36} moves the box
  // inward. The pause button mirrors this at the top right.
  RectTransform* hud = UiObject("CoinHud", root, {0, 1}, {0, 1}, {0, 1}, {36, -36}, {270, 100});
  auto* hudImg = hud->gameObject().AddComponent<UIImage>();
  hudImg->sprite = pill;
  hudImg->type = ImageType::Sliced;
  hudImg->color = Color{1, 1, 1, 0.85f};
  RectTransform* icon = UiObject("CoinIcon", &hud->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 0}, {60, 70});
  auto* iconImg = icon->gameObject().AddComponent<UIImage>();
  iconImg->sprite = MakeSprite("gem_icon", [] { return Diamond(120, 140, kTeal, Hex(0x1E9C8F)); });
  iconImg->preserveAspect = true;
  // Stretched over the 270-wide box: the text starts at 100, clear of the icon that ends at 82,
  // and is 270 - 110 = 160 wide, leaving 10 free on the right.
  RectTransform* coinText =
      UiObject(demo::kCoinText, &hud->transform(), {0, 0}, {1, 1}, {0, 0.5f}, {100, 0}, {-110, 0});
  auto* counterLabel = AddText(coinText->gameObject(), "\xC3\x97 12", 54, kInk, TextAnchor::MiddleLeft);

  // The title as a sticker: a drop shadow, a white rim made of offset
  // copies, and the coral face on top.
  RectTransform* title = UiObject(demo::kTitle, root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -22}, {900, 150});
  // The layers differ only in offset and colour and have no sorting order of their own, so the
  // order of the calls decides what covers what: shadow, rim, then face.
  auto titleLayer = [&](const char* name, Vec2 offset, Color c) {
    RectTransform* l = UiObject(name, &title->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, offset, {});
    AddText(l->gameObject(), "Quolt", 112, c, TextAnchor::MiddleCenter);
  };
  titleLayer("TitleShadow", {3, -11}, Color{0.18f, 0.3f, 0.55f, 0.35f});
  for (int i = 0; i < 12; ++i) {
    // Twelve copies, 30 degrees apart on a circle of radius 7, merge into an even rim; the fourth,
    // for instance, is shifted by (0, 7).
    float a = i * 2 * kPi / 12;
    titleLayer("TitleRim", {std::cos(a) * 7, std::sin(a) * 7}, Color::White());
  }
  titleLayer("TitleFace", {0, 0}, kCoral);

  RectTransform* pause = UiObject("PauseButton", root, {1, 1}, {1, 1}, {1, 1}, {-36, -36}, {104, 104});
  auto* pauseImg = pause->gameObject().AddComponent<UIImage>();
  pauseImg->sprite = MakeSprite("round", [] { return shapes::Circle(208); });
  pauseImg->color = Color{1, 1, 1, 0.85f};
  pause->gameObject().AddComponent<UIButton>();
  for (int i = 0; i < 2; ++i) {
    RectTransform* bar = UiObject("Bar", &pause->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {i == 0 ? -13.0f : 13.0f, 0}, {16, 46});
    auto* barImg = bar->gameObject().AddComponent<UIImage>();
    barImg->sprite = pill;
    barImg->type = ImageType::Sliced;
    // Shrinks the 44-pixel border to about 7.9, so that the two rounded sides fit into a bar 16
    // wide.
    barImg->borderScale = 0.18f;
    barImg->color = kInk;
    // Keeps the bars from taking the press meant for the round button beneath them.
    barImg->raycastTarget = false;
  }

  // Created before the button so that it lies under it, and anchored 10 lower, so a strip shows
  // along the bottom edge. It takes no pointer hits.
  RectTransform* playShadow = UiObject("PlayShadow", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 46}, {440, 132});
  auto* psImg = playShadow->gameObject().AddComponent<UIImage>();
  psImg->sprite = pill;
  psImg->type = ImageType::Sliced;
  psImg->color = Color{0.1f, 0.15f, 0.3f, 0.18f};
  psImg->raycastTarget = false;
  RectTransform* play = UiObject(demo::kPlayButton, root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 56}, {440, 132});
  auto* playImg = play->gameObject().AddComponent<UIImage>();
  playImg->sprite = MakeSprite(
      "button",
      [] {
        return shapes::RoundedRect(128, 128, 48, Outlined(Color::White(), Color{0.88f, 0.88f, 0.88f, 1}, 8));
      },
      {0.5f, 0.5f}, pb);
  playImg->type = ImageType::Sliced;
  // The image is white with a light grey edge, so this one tint gives both the coral face and a
  // slightly darker rim.
  playImg->color = kCoral;
  RectTransform* playLabel = UiObject("Label", &play->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {});
  AddText(playLabel->gameObject(), "Play", 64, Color::White(), TextAnchor::MiddleCenter);
  auto* button = play->gameObject().AddComponent<UIButton>();
  button->pressedColor = Color{0.85f, 0.85f, 0.85f, 1};
  auto* counter = play->gameObject().AddComponent<DemoCounter>();
  counter->label = counterLabel;
  auto* pop = play->gameObject().AddComponent<Animator>();
  GameObject* playGo = &play->gameObject();
  TweenClip popClip;
  // The start scale is given explicitly, so a press during a running pop begins again at 0.9 and
  // the button cannot shrink step by step. OutBack goes a little past 1 before it settles.
  popClip.Add(Tween::LocalScaleFromTo(playGo, {0.9f, 0.9f, 1}, {1, 1, 1}, 0.25f, Ease::OutBack));
  pop->Bind(AnimatorBinding::Trigger("Press", popClip));
  // The listener is called long after BuildDemo has returned, so it captures copies of handles and
  // not references to locals. Each is tested on its own, so the count still works without the
  // animation.
  Handle<DemoCounter> hc(counter);
  Handle<Animator> ha(pop);
  button->onClick.AddListener([hc, ha] {
    if (hc) hc->Add();
    if (ha) ha->SetTrigger("Press");
  });
}

}  // namespace

// BuildDemo is passed as a function and not called here, so registering creates no objects.
void RegisterDemoScene(Runtime& runtime, const std::string& name) { runtime.RegisterScene(name, BuildDemo); }

}  // namespace game
