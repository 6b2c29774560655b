/*
 * Draws a level's sky and scenery from generated images. BuildDecoration checks the object's kind
 * and attaches either a SkyDrawer, which fills the screen with a gradient, or a DecorationDrawer
 * with a list of pieces: image, centre, size and tint, relative to the object. On each draw the
 * DecorationDrawer finds one parallax and drift position for the whole object, then adds its
 * pieces in list order, so what lies behind must be pushed first. Scattered positions and petal
 * colors are hashed from the object's id, so they need no stored state.
 */
#include "game/prefabs/decoration_prefab.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/prefabs/authored_object.h"

namespace game {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFFD45C gives 255, 212 and 92, each divided by 255.
constexpr engine::Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

const engine::Color kSkyTop = Hex(0x7EC8F2), kSkyBottom = Hex(0xE3F4FB);
const engine::Color kSun = Hex(0xFFD45C), kSunHalo = Hex(0xFFF1B0, 0.55f);
const engine::Color kHill = Hex(0xB2E09C);
const engine::Color kBush = Hex(0x66BA5C), kBushEdge = Hex(0x3F8A3C);
const engine::Color kPetals[] = {Hex(0xFFFFFF), Hex(0xFFD23F), Hex(0xFF9EC7), Hex(0xB388EB)};

constexpr float kTexelsPerUnit = 64;

// Converts world units to image pixels: 1.6 units is 102.4, rounded to 102. The limits keep tiny
// pieces drawable and bound memory; from 16 units up the image stays at 1024 and is stretched.
int Texels(float units) { return std::clamp(static_cast<int>(std::lround(units * kTexelsPerUnit)), 8, 1024); }

engine::ShapeStyle Fill(engine::Color c) { return engine::ShapeStyle::Filled(c); }

// A puffy cloud: a row of circles over a rounded base, white (tinted by the piece).
std::shared_ptr<engine::Image> CloudImage(int w, int h) {
  // The size is in the name because the puffs are laid out for this width and height; clouds of
  // equal size can share an image.
  return engine::Images::GetOrCreate("deco/cloud_" + std::to_string(w) + "x" + std::to_string(h), [w, h] {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    struct Blob {
      float x, y, r;  // fractions of the width / height / height
    };
    // Radii are fractions of the height, so the puffs stay round in a wide cloud. At 192 by 83 the
    // first one is centred near (38, 51) with a radius of about 27.
    const Blob blobs[] = {{0.2f, 0.62f, 0.32f}, {0.42f, 0.42f, 0.4f}, {0.64f, 0.5f, 0.36f}, {0.8f, 0.66f, 0.26f}};
    return engine::shapes::FromExactDistance(
        w, h,
        [&](engine::Vec2 p) {
          // The base is a bar with fully rounded ends, as its corner radius equals its half
          // height. Taking the smallest distance to any shape merges them all into one outline.
          float d = engine::shapes::RoundedBoxDistance(p, {fw * 0.5f, fh * 0.76f}, {fw * 0.44f, fh * 0.2f}, fh * 0.2f);
          for (const Blob& b : blobs)
            d = std::min(d, engine::shapes::CircleDistance(p, {fw * b.x, fh * b.y}, fh * b.r));
          return d;
        },
        Fill(engine::Color::White()));
  });
}

// Three round clumps with a darker rim.
std::shared_ptr<engine::Image> BushImage(int w, int h, engine::Color fill, engine::Color edge) {
  engine::ShapeStyle style = Fill(fill);
  style.outline = edge;
  // The rim is 6% of the height but at least 2 texels, so it stays visible on small bushes; at 58
  // high it is about 3.5.
  style.outlineWidth = std::max(2.0f, static_cast<float>(h) * 0.06f);
  const std::string name = "deco/bush_" + std::to_string(w) + "x" + std::to_string(h) + "_" +
                           std::to_string(engine::Rgba8::From(fill).g) + std::to_string(engine::Rgba8::From(edge).g);
  return engine::Images::GetOrCreate(name, [w, h, style] {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    return engine::shapes::FromExactDistance(
        w, h,
        [&](engine::Vec2 p) {
          // Each radius takes the smaller of a share of the width and a share of the height, so a
          // narrow bush gets smaller clumps that stay inside its sides.
          float d = engine::shapes::CircleDistance(p, {fw * 0.3f, fh * 0.62f}, std::min(fw * 0.26f, fh * 0.4f));
          d = std::min(d, engine::shapes::CircleDistance(p, {fw * 0.52f, fh * 0.5f}, std::min(fw * 0.3f, fh * 0.48f)));
          d = std::min(d,
                       engine::shapes::CircleDistance(p, {fw * 0.74f, fh * 0.64f}, std::min(fw * 0.23f, fh * 0.36f)));
          return d;
        },
        style);
  });
}

std::shared_ptr<engine::Image> CircleImage(int diameter) {
  return engine::Images::GetOrCreate("deco/circle_" + std::to_string(diameter),
                                     [diameter] { return engine::shapes::Circle(diameter); });
}

// A round hill with a slightly darker rim (white and grey, tinted by the piece).
std::shared_ptr<engine::Image> HillImage() {
  // One 512 texel circle serves every hill; the piece's size stretches it into an ellipse.
  return engine::Images::GetOrCreate("deco/hill", [] {
    engine::ShapeStyle style = Fill(engine::Color::White());
    style.outline = engine::Color{0.9f, 0.93f, 0.9f, 1};
    style.outlineWidth = 5;
    return engine::shapes::Circle(512, style);
  });
}

std::shared_ptr<engine::Image> HaloImage() {
  return engine::Images::GetOrCreate("deco/halo", [] { return engine::shapes::SoftCircle(256); });
}

// A small five-petal flower, white (tinted by the piece).
std::shared_ptr<engine::Image> FlowerImage() {
  return engine::Images::GetOrCreate("deco/flower", [] {
    const int size = 48;
    return engine::shapes::FromExactDistance(
        size, size,
        [](engine::Vec2 p) {
          // Starts far away so that the first petal always replaces it.
          float d = 1e9f;
          for (int i = 0; i < 5; ++i) {
            // Petals sit 72 degrees apart, starting straight up; the sine is subtracted because
            // image y grows downwards. Centres 11 from the middle with radius 9 reach 20 of the 24
            // available and leave a small gap in the middle, which the flower's centre disc
            // covers.
            const float a = engine::kPi * 0.5f + static_cast<float>(i) * 2 * engine::kPi / 5;
            d = std::min(d, engine::shapes::CircleDistance(p, {24 + std::cos(a) * 11, 24 - std::sin(a) * 11}, 9));
          }
          return d;
        },
        Fill(engine::Color::White()));
  });
}

// A small deterministic number in [0, 1) from a seed, so that a map draws the same way each time.
float Hash01(int seed) {
  // Uses unsigned arithmetic on purpose, since it wraps on overflow with a defined result.
  unsigned x = static_cast<unsigned>(seed) * 747796405u + 2891336453u;
  x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  x = (x >> 22u) ^ x;
  // Keeps 16 bits, so the largest result is 65535/65536. Staying below 1 matters where the result
  // is scaled to an array index.
  return static_cast<float>(x & 0xFFFFu) / 65536.0f;
}

// The largest decoration side in world units (the level loader bounds object sizes the same
// way; the "width" and "height" properties of point objects are bounded here).
constexpr float kMaxDecorationSize = 1024;
// Flowers in one strip: a wider strip spaces them out instead of growing without bound.
constexpr int kMaxFlowers = 256;

// Picks each side on its own: the rectangle's side if positive, else the "width" or "height"
// property, else the fallback. The result is always between 0.05 and kMaxDecorationSize.
engine::Vec2 SizeOf(const AuthoredObject& obj, engine::Vec2 fallback) {
  engine::Vec2 s = obj.isPoint ? engine::Vec2{} : obj.size;
  // Written as a negated comparison so that a NaN is also replaced.
  if (!(s.x > 0)) s.x = obj.Float("width", fallback.x);
  if (!(s.y > 0)) s.y = obj.Float("height", fallback.y);
  if (!(s.x <= kMaxDecorationSize) || !(s.y <= kMaxDecorationSize)) {
    obj.Error("a decoration of " + std::to_string(s.x) + " x " + std::to_string(s.y) + " is larger than " +
              std::to_string(static_cast<int>(kMaxDecorationSize)) + " on a side; it is drawn at that size");
    s.x = std::min(s.x, kMaxDecorationSize);
    s.y = std::min(s.y, kMaxDecorationSize);
  }
  // Also a NaN ends up here as the smallest size.
  return {std::max(0.05f, std::isnan(s.x) ? 0.0f : s.x), std::max(0.05f, std::isnan(s.y) ? 0.0f : s.y)};
}

}  // namespace

// Parallax 0 fixes the object in the world and 1 makes it move along with the view. With the
// object at x 10, the view at 30 and parallax 0.5 it is drawn at 20.
engine::Vec2 DecorationDrawer::DrawnAt(engine::Vec2 viewCentre, float viewStartY, float t) const {
  const engine::Vec2 at = transform().position().xy();
  // Height follows only the view's change since the first draw, so the object starts at its
  // authored height whatever the camera's own height is. Horizontally it is measured from the
  // object itself.
  engine::Vec2 p{at.x + (viewCentre.x - at.x) * parallax, at.y + (viewCentre.y - viewStartY) * parallax};
  // Swings up to drift units to either side. The check on driftPeriod also guards the division.
  if (drift != 0 && driftPeriod > 0) p.x += drift * std::sin((t + phase) * 2 * engine::kPi / driftPeriod);
  return p;
}

void DecorationDrawer::DrawWorld(engine::WorldDrawContext& ctx) {
  if (!ctx.list) return;
  const engine::Vec2 viewCentre = (ctx.view.min + ctx.view.max) * 0.5f;
  // The view is only known while drawing, so the starting height is taken on the first draw and
  // kept from then on.
  if (!viewStartKnown_) {
    viewStartKnown_ = true;
    viewStartY_ = viewCentre.y;
  }
  const engine::Vec2 at = DrawnAt(viewCentre, viewStartY_, engine::Time::time());
  const engine::Vec3 scale = transform().lossyScale();
  for (const Piece& piece : pieces) {
    if (!piece.image) continue;
    const engine::Vec2 c = at + engine::Vec2{piece.centre.x * scale.x, piece.centre.y * scale.y};
    const engine::Vec2 h{piece.size.x * scale.x * 0.5f, piece.size.y * scale.y * 0.5f};
    // Runs clockwise from the top left in world space, where y points up; the texture corners
    // below use the same order, with v 0 at the top.
    const engine::Vec2 corners[4] = {
        {c.x - h.x, c.y + h.y}, {c.x + h.x, c.y + h.y}, {c.x + h.x, c.y - h.y}, {c.x - h.x, c.y - h.y}};
    engine::Vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = ctx.worldToScreen.Apply(engine::Vec3(corners[i])).xy();
    // The width on screen picks the mip level, so a small or distant piece samples a smaller
    // image. The absolute value keeps this working when a negative scale mirrors the piece.
    const float pixels = std::abs(screen[1].x - screen[0].x);
    const int level = engine::ChooseMip(static_cast<float>(piece.image->width()), pixels, piece.image->mipCount());
    const engine::Image& texture = piece.image->Mip(level);
    const engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ctx.list->AddQuad(piece.image, &texture, screen, uv, engine::Rgba8::From(piece.color));
  }
}

void SkyDrawer::DrawWorld(engine::WorldDrawContext& ctx) {
  if (!ctx.list || ctx.screenWidth <= 0 || ctx.screenHeight <= 0) return;
  engine::DrawList& list = *ctx.list;
  const float w = static_cast<float>(ctx.screenWidth), h = static_cast<float>(ctx.screenHeight);
  const engine::Rgba8 t = engine::Rgba8::From(top), b = engine::Rgba8::From(bottom);
  // Marks where this quad's vertices begin, so it must come before they are added. The top pair
  // and bottom pair differ in color, and blending between them makes the gradient.
  const int base = list.BeginUntextured();
  list.AddVertex({0, 0}, t);
  list.AddVertex({w, 0}, t);
  list.AddVertex({w, h}, b);
  list.AddVertex({0, h}, b);
  list.AddQuadIndices(base);
}

const std::vector<std::string>& DecorationKinds() {
  static const std::vector<std::string> kinds{"Sky", "Sun", "Cloud", "Hill", "Bush", "Flowers"};
  return kinds;
}

engine::GameObject* BuildDecoration(const AuthoredObject& obj) {
  const std::string kind = obj.String("kind", "");
  // A new kind needs an entry in DecorationKinds, a mention in the message below and its own
  // branch before the final else, which treats whatever is left as Flowers.
  if (std::find(DecorationKinds().begin(), DecorationKinds().end(), kind) == DecorationKinds().end()) {
    obj.Error("kind '" + kind + "' is none of Sky, Sun, Cloud, Hill, Bush, Flowers");
    return nullptr;
  }
  engine::Prefab prefab;
  prefab.name = obj.name.empty() ? kind : obj.name;
  // Holds obj by reference, so this prefab may only be used while obj is alive; it is spawned at
  // the end of this same call.
  prefab.build = [&obj, kind](engine::GameObject& go) {
    go.tag = "Decoration";
    if (kind == "Sky") {
      auto* sky = go.AddComponent<SkyDrawer>();
      sky->top = obj.ColorValue("topColor", kSkyTop);
      sky->bottom = obj.ColorValue("bottomColor", kSkyBottom);
      sky->sortingOrder = obj.Int("order", -100);
      return;
    }
    auto* d = go.AddComponent<DecorationDrawer>();
    if (kind == "Sun") {
      const engine::Vec2 s = SizeOf(obj, {1.6f, 1.6f});
      // Pushed before the disc so that the glow lies behind it: a 1.6 unit sun gets a halo 2.72
      // units across.
      d->pieces.push_back({HaloImage(), {}, s * 1.7f, obj.ColorValue("haloColor", kSunHalo)});
      d->pieces.push_back({CircleImage(Texels(s.x)), {}, s, obj.ColorValue("color", kSun)});
      d->parallax = obj.Float("parallax", 0.9f);
      d->sortingOrder = obj.Int("order", -95);
    } else if (kind == "Cloud") {
      const engine::Vec2 s = SizeOf(obj, {3.0f, 1.3f});
      d->pieces.push_back({CloudImage(Texels(s.x), Texels(s.y)), {}, s, obj.ColorValue("color", Hex(0xFFFFFF, 0.92f))});
      d->parallax = obj.Float("parallax", 0.7f);
      d->drift = obj.Float("drift", 0.6f);
      // Offsets the drift by up to 40 seconds according to the object's id, so that clouds don't
      // all sway together.
      d->phase = Hash01(obj.id) * 40;
      d->sortingOrder = obj.Int("order", -90);
    } else if (kind == "Hill") {
      // A wide ellipse whose upper part shows above the ground.
      const engine::Vec2 s = SizeOf(obj, {12.0f, 6.0f});
      d->pieces.push_back({HillImage(), {}, s, obj.ColorValue("color", kHill)});
      d->parallax = obj.Float("parallax", 0.5f);
      d->sortingOrder = obj.Int("order", -80);
    } else if (kind == "Bush") {
      const engine::Vec2 s = SizeOf(obj, {1.6f, 0.9f});
      const engine::Color fill = obj.ColorValue("color", kBush);
      // Fill and rim are two separate colors baked into the image, so the piece itself is tinted
      // white to leave them unchanged.
      d->pieces.push_back({BushImage(Texels(s.x), Texels(s.y), fill, obj.ColorValue("edgeColor", kBushEdge)),
                           {},
                           s,
                           engine::Color::White()});
      d->parallax = obj.Float("parallax", 0.0f);
      d->sortingOrder = obj.Int("order", -5);
    } else {  // Flowers: a row scattered along the object's width, standing on its bottom edge.
      const engine::Vec2 s = SizeOf(obj, {3.0f, 0.3f});
      const float flower = std::clamp(obj.Float("flowerSize", 0.2f), 0.05f, 4.0f);
      float spacing = std::clamp(obj.Float("spacing", 0.7f), 0.2f, kMaxDecorationSize);
      // Widens the gaps of a long strip to respect the flower limit: 1024 units across forces a
      // spacing of at least 4.
      spacing = std::max(spacing, s.x / static_cast<float>(kMaxFlowers));
      // The default 3 unit strip with spacing 0.7 gives 4 flowers, and even a strip narrower than
      // one gap gets one.
      const int count = std::clamp(static_cast<int>(s.x / spacing), 1, kMaxFlowers);
      for (int i = 0; i < count; ++i) {
        // Each flower stays within 20% to 80% of its own slot, so neighbours are at least 0.4 of
        // the spacing apart and the row still looks irregular.
        const float x = -s.x * 0.5f + spacing * (static_cast<float>(i) + 0.2f + 0.6f * Hash01(obj.id * 131 + i));
        // At the default sizes the centre lies between -0.05 and 0.05, which keeps a 0.2 flower
        // inside the 0.3 strip. The seeds differ from those for x and color, so the three don't
        // vary in step.
        const float y = -s.y * 0.5f + flower * 0.5f + (s.y - flower) * Hash01(obj.id * 17 + i * 3 + 1);
        const engine::Color petals = kPetals[static_cast<size_t>(Hash01(obj.id * 7 + i) * 4) % 4];
        d->pieces.push_back({FlowerImage(), {x, y}, {flower, flower}, petals});
        // Follows its petals in the list so that it is drawn over them.
        d->pieces.push_back({CircleImage(24), {x, y}, {flower * 0.36f, flower * 0.36f}, Hex(0xFFB347)});
      }
      d->parallax = obj.Float("parallax", 0.0f);
      d->sortingOrder = obj.Int("order", 1);
    }
  };
  return obj.Spawn(prefab);
}

}  // namespace game
