/*
 * Draws the menu's pictures in code and assembles its UI from small parts. Sprites drawn here go
 * through Make, which keeps their images in the shared store under a "menu/" name; the backdrop
 * pictures are instead registered by name for background layers to look up. UI pieces build on
 * UiRect: AddText and AddImage put a graphic on an object, and AddPillButton and AddStickerTitle
 * stack such objects, relying on later siblings lying over earlier ones. The shape functions work
 * in pixels with y growing downwards, while UI offsets grow upwards.
 */
#include "game/prefabs/menu_widgets.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/resources/resources.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/background_prefab.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_picture.h"

namespace game::menu {

using engine::Color;
using engine::Vec2;

namespace {

// Both Sprite::Create calls below use this scale, so a named level picture and a drawn one of
// equal pixel size come out equally large.
constexpr float kPpu = 144;

// The image is looked up by name, so whatever changes the picture must be part of the name, as
// LevelPicture does with the number; under a reused name `make` would not run and the earlier
// picture would show.
engine::SpriteRef Make(const std::string& name, const std::function<engine::Image()>& make,
                       engine::SpriteBorder border = {}) {
  auto img = engine::Images::GetOrCreate("menu/" + name, make);
  auto s = engine::Sprite::Create(img, engine::RectInt{0, 0, img->width(), img->height()}, kPpu, {0.5f, 0.5f}, border);
  s->name = name;
  return s;
}

engine::ShapeStyle Fill(engine::Color c) { return engine::ShapeStyle::Filled(c); }

engine::ShapeStyle Outlined(Color fill, Color edge, float width) {
  return engine::ShapeStyle::Outlined(fill, edge, width);
}

}  // namespace

// Blobs are tested three times, one strip width apart, so one that crosses an edge comes back in
// at the other. The last blob reaches x = 990 + 64 = 1054, and its copy at 990 - 1024 = -34
// reaches into the first 30 columns.
engine::Image CloudStrip(bool everyPixel) {
  const int w = 1024, h = 256;
  struct Blob {
    float x, y, r;
  };
  static constexpr Blob kBlobs[] = {{90, 170, 46},  {150, 150, 62}, {215, 172, 42}, {430, 120, 34}, {480, 104, 48},
                                    {535, 122, 36}, {760, 180, 52}, {830, 158, 70}, {905, 182, 46}, {990, 175, 40}};
  const engine::ShapeStyle st = Fill(Color{1, 1, 1, 0.92f});
  // A blob (its circle and its base) lies in x +- 1.6 r, y +- r. Farther from that box than
  // kSkip it is left out: the image is asked per 8x8 block (whose pixels lie within 5 of
  // its centre) and per pixel only near an edge, so a blob left out there could neither
  // colour a pixel of the block nor hide that the block is clear.
  constexpr float kSkip = 8;
  // The result stays 1e9, far outside the shape, where no blob is near enough to be measured.
  const auto distance = [&](Vec2 p) {
    float d = 1e9f;
    for (const Blob& b : kBlobs)
      for (float off : {-static_cast<float>(w), 0.0f, static_cast<float>(w)}) {
        if (std::fabs(p.x - (b.x + off)) > b.r * 1.6f + kSkip || std::fabs(p.y - b.y) > b.r + kSkip) continue;
        d = std::min(d, engine::shapes::CircleDistance(p, {b.x + off, b.y}, b.r));
        // The base is a pill whose bottom meets the circle's, which gives the cloud its flat
        // underside: for the blob at (830, 158) with r = 70 it spans y 151 to 228, and the circle
        // also ends at 228.
        d = std::min(d, engine::shapes::RoundedBoxDistance(p, {b.x + off, b.y + b.r * 0.45f}, {b.r * 1.6f, b.r * 0.55f},
                                                           b.r * 0.55f));
      }
    return d;
  };
  return everyPixel ? engine::shapes::FromDistance(w, h, distance, st)
                    : engine::shapes::FromExactDistance(w, h, distance, st);
}

namespace {

// Two rolling hills on a strip; `wrap`: the strip joins up left to right, to be repeated.
engine::Image MeadowStrip(Color color, bool wrap) {
  // The circles' centres lie below the 128 px strip, so only their tops show, cresting at y = 190
  // - 150 = 40 and 210 - 190 = 20. At the bottom edge the second hill reaches x = 561, which is
  // why a repeating strip needs the copies 512 to either side.
  return engine::shapes::FromExactDistance(
      512, 128,
      [wrap](Vec2 p) {
        float d = 1e9f;
        for (float off : {-512.0f, 0.0f, 512.0f}) {
          if (off != 0 && !wrap) continue;
          d = std::min(d, engine::shapes::CircleDistance(p, {110 + off, 190}, 150));
          d = std::min(d, engine::shapes::CircleDistance(p, {390 + off, 210}, 190));
        }
        return d;
      },
      Fill(color));
}

// Rolling hills under a sky band, tinted per level so the pictures tell the levels apart.
engine::Image LevelStandIn(int number) {
  static const Color skies[] = {Hex(0x9ADCF5), Hex(0xFFD6A5), Hex(0xC7B8F5), Hex(0xA8E6CF), Hex(0xFFB3C1)};
  static const Color hills[] = {Hex(0x7CC86B), Hex(0xE9A15B), Hex(0x8C7AE6), Hex(0x4FB99F), Hex(0xE86A8A)};
  // Level 1 takes the first pair of colours and level 6 comes round to it again; the + 5 keeps
  // number 0 in range, giving index 4.
  const Color sky = skies[(number - 1 + 5) % 5], hill = hills[(number - 1 + 5) % 5];
  const int w = 280, h = 200;
  engine::Image img = engine::shapes::RoundedRect(w, h, 26, Fill(sky));
  engine::Image ground = engine::shapes::FromExactDistance(
      w, h,
      [&](Vec2 p) {
        // The remainders shift the hills a little, so levels that share colours can still differ:
        // level 1 has them at x = 79 and 213, level 6 at 70 and 206.
        float d = engine::shapes::CircleDistance(p, {70.0f + 9 * (number % 3), 230}, 110);
        d = std::min(d, engine::shapes::CircleDistance(p, {220.0f - 7 * (number % 4), 250}, 120));
        // Taking the max intersects the hills with the card inset by 2 px, so they do not spill
        // over its rounded corners.
        return std::max(d,
                        engine::shapes::RoundedBoxDistance(p, {w / 2.0f, h / 2.0f}, {w / 2.0f - 2, h / 2.0f - 2}, 26));
      },
      Fill(hill));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const engine::Rgba8 g = ground.GetPixel(x, y);
      if (g.a == 0) continue;
      engine::Rgba8 s = img.GetPixel(x, y);
      // Moves a towards b by the ground's alpha: 100 and 200 at alpha 128 give 100 + 12800 / 255 =
      // 150. Only the colours are mixed; the card keeps its own alpha and with it its corners.
      auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(a + (static_cast<int>(b) - a) * g.a / 255);
      };
      s.r = mix(s.r, g.r);
      s.g = mix(s.g, g.g);
      s.b = mix(s.b, g.b);
      img.SetPixel(x, y, s);
    }
  return img;
}

}  // namespace

engine::SpriteRef PillSprite() {
  // The borders leave 128 - 88 = 40 px in the middle to stretch, so a sliced pill keeps its corner
  // shape when a button is wider than the picture.
  return Make(
      "pill", [] { return engine::shapes::RoundedRect(128, 128, 48); }, engine::SpriteBorder{44, 44, 44, 44});
}
engine::SpriteRef CircleSprite() {
  return Make("circle", [] { return engine::shapes::Circle(160); });
}
engine::SpriteRef StarSprite() {
  return Make("star", [] { return engine::shapes::Star(120, 5, 0.5f, 6, Fill(Color::White())); });
}
// The game's one currency look, the level's gold cut gem: the HUD counter, the
// completion panel and the level cards all show it.
engine::SpriteRef GemSprite() {
  return Make("gem", [] {
    // Symmetric about x = 70, the middle of the 140 px image: a flat top, the widest point at y =
    // 44, then a taper to the tip at y = 124.
    std::vector<Vec2> pts{{28, 12}, {112, 12}, {136, 44}, {70, 124}, {4, 44}};
    engine::ShapeStyle style = Outlined(Color{1.0f, 0.78f, 0.22f, 1}, Color{0.72f, 0.43f, 0.04f, 1}, 8);
    style.verticalGradient = true;
    style.fillBottom = Color{0.86f, 0.67f, 0.19f, 1};
    return engine::shapes::Polygon(140, 128, pts, 8, style);
  });
}
engine::SpriteRef ArrowSprite() {
  return Make("arrow", [] {
    return engine::shapes::Polygon(100, 120, {{10, 8}, {92, 60}, {10, 112}}, 10, Fill(Color::White()));
  });
}
engine::SpriteRef LockSprite() {
  return Make("lock", [] {
    const int w = 120, h = 150;
    // The distance jumps where the shackle is cut off, so it is asked at every pixel here rather
    // than by blocks, which rely on an exact distance.
    return engine::shapes::FromDistance(
        w, h,
        [](Vec2 p) {
          float body = engine::shapes::RoundedBoxDistance(p, {60, 100}, {48, 40}, 12);
          // abs() turns the disc into a band around its rim, 9 px to each side, so the shackle
          // runs from radius 21 to 39.
          float ring = std::abs(engine::shapes::CircleDistance(p, {60, 56}, 30)) - 9;
          // Drops the lower part of the ring. The body starts at y = 60, so it covers the cut.
          if (p.y > 70) ring = 1e9f;
          float hole = engine::shapes::CircleDistance(p, {60, 96}, 9);
          // min joins body and shackle; max with the negated hole then carves the keyhole out of
          // both.
          return std::max(std::min(body, ring), -hole);
        },
        Fill(Color::White()));
  });
}

engine::SpriteRef LevelPicture(const std::string& name, int number) {
  if (!name.empty() && engine::Images::Has(name)) {
    auto img = engine::Images::Get(name);
    return engine::Sprite::Create(img, engine::RectInt{0, 0, img->width(), img->height()}, kPpu, {0.5f, 0.5f}, {});
  }
  // Drawn from the level file itself when there is one; the stand-in otherwise.
  const std::string file = LevelFilePath("Level_" + std::to_string(number));
  std::error_code ec;
  if (number > 0 && std::filesystem::exists(file, ec))
    return Make("level_picture_" + std::to_string(number), [file, number] {
      std::optional<engine::Image> picture = DrawLevelPicture(file, 280, 200);
      return picture ? *picture : LevelStandIn(number);
    });
  return Make("level_" + std::to_string(number), [number] { return LevelStandIn(number); });
}

engine::GameObject* CreateCanvas(const std::string& name, int sortingOrder) {
  engine::GameObject* go = engine::GameObject::Create(name);
  auto* c = go->AddComponent<engine::Canvas>();
  c->sortingOrder = sortingOrder;
  return go;
}

// Only recipes are stored here. BuildBackdrop does not call this, so a layer naming one of these
// pictures needs them registered before it looks them up.
void RegisterBackdropImages() {
  engine::Images::RegisterRecipe("backdrop_sky",
                                 [] { return engine::shapes::Gradient(4, 256, Hex(0x7EC8F2), Hex(0xE3F4FB)); });
  engine::Images::RegisterRecipe("backdrop_clouds", [] { return CloudStrip(false); });
  engine::Images::RegisterRecipe("backdrop_meadow", [] { return MeadowStrip(Hex(0xB2E09C), false); });
  engine::Images::RegisterRecipe("backdrop_meadow_far", [] { return MeadowStrip(Hex(0xCDE9D0), true); });
}

// The camera is made first and stays in the scene even when nullptr is returned, so the menu still
// has its background colour.
engine::GameObject* BuildBackdrop(Color cameraColor) {
  engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = cameraColor;

  // The parallax backdrop of the levels, its layers described in content/ui/MenuBackdrop.json.
  AuthoredObject obj;
  obj.file = "ui/MenuBackdrop.json";
  obj.name = "Backdrop";
  obj.className = "Background";
  obj.isPoint = true;
  const std::optional<nlohmann::json> doc = engine::Resources::LoadJson("MenuBackdrop");
  // The object check also guards the value() calls below, which throw on any other JSON type.
  if (!doc || !doc->is_object()) {
    engine::Log::Error("ui/MenuBackdrop.json is missing or not an object: the menu shows the sky colour only");
    return nullptr;
  }
  // The properties copy the form of an authored object's, type beside value. The layer list
  // travels as JSON text, "[]" when the key is absent.
  obj.properties["layers"] = {{"type", "string"}, {"value", doc->value("layers", nlohmann::json::array()).dump()}};
  obj.properties["order"] = {{"type", "int"}, {"value", doc->value("order", -100)}};
  obj.properties["menu"] = {{"type", "bool"}, {"value", true}};
  engine::GameObject* backdrop = BuildBackground(obj);
  if (backdrop) backdrop->SetActive(true);
  return backdrop;
}

// With equal anchors `size` is the size itself; with anchors spread over the parent it is added to
// the parent's, so zero fills it and a negative value leaves a margin.
engine::RectTransform* UiRect(const std::string& name, engine::Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                              Vec2 pivot, Vec2 pos, Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

engine::RectTransform* FullRect(const std::string& name, engine::Transform* parent) {
  return UiRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
}

engine::UIText* AddText(engine::GameObject& go, const std::string& text, float size, Color color,
                        engine::TextAnchor align) {
  auto* t = go.AddComponent<engine::UIText>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->font = "bold";
  // Keeps a label from catching the pointer in place of the button face beneath it.
  t->raycastTarget = false;
  t->fitToRect = true;  // shrinks (then wraps) rather than spill out of its box, in any language
  return t;
}

engine::UIImage* AddImage(engine::GameObject& go, const engine::SpriteRef& sprite, Color color, bool sliced,
                          bool raycast) {
  auto* img = go.AddComponent<engine::UIImage>();
  img->sprite = sprite;
  img->color = color;
  img->type = sliced ? engine::ImageType::Sliced : engine::ImageType::Simple;
  img->raycastTarget = raycast;
  return img;
}

// The root carries the button but no graphic; the face is its target graphic and the only part
// that takes raycasts. The label's margins follow the height: a 400 x 100 button leaves it 340 x
// 84.
engine::UIButton* AddPillButton(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                                Color color, const std::string& text, float fontSize, engine::UIText** label) {
  engine::RectTransform* root = UiRect(name, parent, anchor, anchor, {0.5f, 0.5f}, pos, size);
  engine::RectTransform* shadow = UiRect("Shadow", &root->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -10}, {});
  AddImage(shadow->gameObject(), PillSprite(), Color{0.1f, 0.15f, 0.3f, 0.18f}, true);
  engine::RectTransform* face = FullRect("Face", &root->transform());
  engine::UIImage* img = AddImage(face->gameObject(), PillSprite(), color, true, true);
  // The label keeps clear of the pill's round ends.
  engine::RectTransform* lr =
      UiRect("Label", &face->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {-size.y * 0.6f, -size.y * 0.16f});
  engine::UIText* t = AddText(lr->gameObject(), text, fontSize, Color::White());
  if (label) *label = t;
  auto* button = root->gameObject().AddComponent<engine::UIButton>();
  button->targetGraphic = img;
  button->pressedColor = Color{0.85f, 0.85f, 0.85f, 1};
  return button;
}

// The title is a stack of 14 texts, so changing its wording later means changing each of them. The
// layers share one box size, so fitting shrinks them alike and they stay aligned.
engine::RectTransform* AddStickerTitle(engine::Transform* parent, const std::string& text, Vec2 anchor, Vec2 pos,
                                       float fontSize) {
  engine::RectTransform* title = UiRect("Title", parent, anchor, anchor, {0.5f, 0.5f}, pos, {1200, fontSize * 1.4f});
  auto layer = [&](const char* name, Vec2 offset, Color c) {
    engine::RectTransform* l = UiRect(name, &title->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, offset, {});
    AddText(l->gameObject(), text, fontSize, c);
  };
  layer("TitleShadow", {3, -11}, Color{0.18f, 0.3f, 0.55f, 0.35f});
  // Twelve white copies, 30 degrees apart on a circle of radius 7, merge into an even rim. They
  // must come after the shadow and before the face.
  for (int i = 0; i < 12; ++i) {
    float a = i * 2 * engine::kPi / 12;
    layer("TitleRim", {std::cos(a) * 7, std::sin(a) * 7}, Color::White());
  }
  layer("TitleFace", {0, 0}, kCoral);
  return title;
}

}  // namespace game::menu
