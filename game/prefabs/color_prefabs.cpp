/*
 * Builds color cubes and color switches, with all their artwork generated from shapes. The level
 * builders read an object's properties into a values struct, and the prefab functions turn that
 * into colliders, sprites and a ColorCube or ColorSwitch component. Most shapes are drawn white or
 * grey and tinted through the renderer, so one image serves several colors; the faded cube has its
 * color baked in and needs an image per color. A cube carries two looks at once: ColorCube gets
 * the solid and faded renderers, and ColorCubeLook makes the symbols and outline follow the faded
 * one.
 */
#include "game/prefabs/color_prefabs.h"

#include <algorithm>
#include <functional>

#include "engine/physics/collider2d.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "game/objects/color_cube.h"
#include "game/prefabs/authored_object.h"

namespace game {

namespace {

constexpr float kPixelsPerUnit = 100;

// Images are looked up by name, so any two shapes with different pixels need different names.
engine::SpriteRef ShapeSprite(const char* name, const std::function<engine::Image()>& make, engine::Vec2 pivot) {
  return engine::Sprite::Create(engine::Images::GetOrCreate(name, make), kPixelsPerUnit, pivot);
}

// Scales the color channels and leaves alpha alone: a blue of 0.95 at factor 0.8 becomes 0.76.
engine::Color Darker(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

engine::SpriteRenderer* AddSprite(engine::GameObject& go, engine::SpriteRef sprite, engine::Color color, int order) {
  auto* r = go.AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingOrder = order;
  return r;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name, engine::Vec3 at = {}) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
  go->transform().SetLocalPosition(at);
  // Copies the parent's layer at this moment, so the parent's layer has to be set before its
  // children are made.
  go->layer = parent.layer;
  return go;
}

// The open cube's own color: a strong outline in it (the faded fill inside is
// dimmed by the cube's faded tint, the outline is not).
engine::SpriteRef CubeOpenRimSprite() {
  return ShapeSprite(
      "colorcube_open_rim",
      [] {
        // The fill is clear and only the 7 pixel outline is white, so tinting it with the cube's
        // color leaves the middle open.
        return engine::shapes::RoundedRect(
            100, 100, 14,
            engine::ShapeStyle{engine::Color::Clear(), false, engine::Color::White(), engine::Color::White(), 7, 1, 1});
      },
      {0.5f, 0.5f});
}

// Shows the open look's outline and symbol exactly while the cube shows its
// faded sprite, and the solid look's symbol while it shows the solid one.
class ColorCubeLook : public engine::Behaviour {
 public:
  // The two symbol handles stay empty for a Null cube, which has no symbol; LateUpdate checks each
  // one before using it.
  engine::Handle<engine::SpriteRenderer> offSprite, solidSymbol, openRim, openSymbol;

 protected:
  void LateUpdate() override {
    // Reads the state back from the renderer instead of keeping a copy, and does so in LateUpdate
    // so that a change made during Update shows in the same frame. Without a faded sprite the cube
    // counts as solid.
    const engine::SpriteRenderer* off = offSprite.get();
    const bool open = off && off->enabled();
    if (engine::SpriteRenderer* r = solidSymbol.get()) r->SetEnabled(!open);
    if (engine::SpriteRenderer* r = openRim.get()) r->SetEnabled(open);
    if (engine::SpriteRenderer* r = openSymbol.get()) r->SetEnabled(open);
  }
};

// A rounded block with a darker rim and a light bevel along its top; white, tinted per color.
engine::SpriteRef CubeSolidSprite() {
  return ShapeSprite("colorcube_solid",
                     [] {
                       return engine::shapes::RoundedRect(
                           100, 100, 14,
                           engine::ShapeStyle{engine::Color::White(), true, engine::Color{0.82f, 0.82f, 0.82f, 1},
                                              engine::Color{0.62f, 0.62f, 0.62f, 1}, 7, 1, 1});
                     },
                     {0.5f, 0.5f});
}

// The passable look: an outline around a faint fill in a light shade of the
// cube's color (the cube then dims it with its faded tint).
engine::SpriteRef CubeFadedSprite(Quolt::ColorCubeColor color) {
  const engine::Color art = ColorCubeArtColor(color);
  // Moves each channel halfway to white: blue's 0.33, 0.62, 0.95 becomes 0.665, 0.81, 0.975.
  const engine::Color light{0.5f + 0.5f * art.r, 0.5f + 0.5f * art.g, 0.5f + 0.5f * art.b, 1};
  // The color is part of the pixels here, so its number must be part of the name, or all the cubes
  // would share the first color drawn.
  const std::string name = "colorcube_faded_" + std::to_string(static_cast<int>(color));
  return ShapeSprite(name.c_str(),
                     [light] {
                       return engine::shapes::RoundedRect(
                           100, 100, 14,
                           engine::ShapeStyle{engine::Color{light.r, light.g, light.b, 0.45f}, false,
                                              engine::Color::White(), light, 6, 1, 1});
                     },
                     {0.5f, 0.5f});
}

engine::SpriteRef SwitchBaseSprite() {
  // The pivot is at the bottom middle, so the plate stands on the switch's point.
  return ShapeSprite("colorswitch_base",
                     [] {
                       return engine::shapes::RoundedRect(
                           100, 24, 8,
                           engine::ShapeStyle{engine::Color{0.62f, 0.64f, 0.7f, 1}, false, engine::Color::White(),
                                              engine::Color{0.4f, 0.42f, 0.48f, 1}, 3, 1, 1});
                     },
                     {0.5f, 0});
}

// The button: a dome (ready) or a flat cap (pressed), white with a darker rim.
engine::SpriteRef SwitchButtonSprite(bool pressed) {
  // The two shapes differ in height and pivot. Placed at the same point, the 44 pixel dome reaches
  // about 0.31 units above it and the 14 pixel cap only 0.14, which gives the sinking look.
  if (pressed) {
    return ShapeSprite("colorswitch_pressed",
                       [] {
                         return engine::shapes::RoundedRect(
                             70, 14, 6,
                             engine::ShapeStyle{engine::Color::White(), false, engine::Color::White(),
                                                engine::Color{0.6f, 0.6f, 0.6f, 1}, 3, 1, 1});
                       },
                       {0.5f, 0});
  }
  return ShapeSprite("colorswitch_ready",
                     [] {
                       return engine::shapes::Capsule(
                           70, 44,
                           engine::ShapeStyle{engine::Color::White(), true, engine::Color{0.8f, 0.8f, 0.8f, 1},
                                              engine::Color{0.6f, 0.6f, 0.6f, 1}, 3, 1, 1});
                     },
                     {0.5f, 0.3f});
}

// Has three outcomes: nothing when the property is absent, so that the caller keeps its default;
// the color when it can be read; and Blue with a reported error when it can't.
std::optional<Quolt::ColorCubeColor> ReadColor(const AuthoredObject& obj, const char* prop) {
  // Must come before the lookup below, which takes the property to be there.
  if (!obj.Has(prop)) return std::nullopt;
  const bool isNumber = obj.properties[prop]["value"].is_number();
  // Numbers go through the same text parser as strings, so 2 and "2" both give Yellow, while 7
  // becomes "7" and is reported.
  const std::string text = isNumber ? std::to_string(obj.Int(prop, -1)) : obj.String(prop, "");
  if (auto c = ColorCubeColorFromText(text)) return c;
  obj.Error(std::string(prop) + " '" + text + "' is none of Blue, Red, Yellow, Null; Blue is used");
  return Quolt::ColorCubeColor::Blue;
}

}  // namespace

// The pixel sizes set only shape and sharpness, since the cube and switch prefabs set the drawn
// size themselves. Callers must test the result, as Null gives no sprite.
engine::SpriteRef ColorSymbolSprite(Quolt::ColorCubeColor color) {
  switch (color) {
    case Quolt::ColorCubeColor::Blue:
      return ShapeSprite("color_symbol_blue", [] { return engine::shapes::Circle(44); }, {0.5f, 0.5f});
    case Quolt::ColorCubeColor::Red:
      return ShapeSprite("color_symbol_red", [] { return engine::shapes::Triangle(50, 44, 4); }, {0.5f, 0.5f});
    case Quolt::ColorCubeColor::Yellow:
      return ShapeSprite("color_symbol_yellow",
                         [] {
                           return engine::shapes::Polygon(48, 48, {{24, 0}, {48, 24}, {24, 48}, {0, 24}}, 4);
                         },
                         {0.5f, 0.5f});
    case Quolt::ColorCubeColor::Null: break;
  }
  return nullptr;
}

// Null, and any value outside the enum, falls through to a neutral grey, so there is always a
// color to tint with.
engine::Color ColorCubeArtColor(Quolt::ColorCubeColor color) {
  switch (color) {
    case Quolt::ColorCubeColor::Blue: return {0.33f, 0.62f, 0.95f, 1};
    case Quolt::ColorCubeColor::Red: return {0.93f, 0.36f, 0.38f, 1};
    case Quolt::ColorCubeColor::Yellow: return {0.98f, 0.8f, 0.27f, 1};
    case Quolt::ColorCubeColor::Null: break;
  }
  return {0.7f, 0.7f, 0.74f, 1};
}

// The match is exact, including case: "blue" gives nothing. An empty result means unreadable text,
// which is not the same as the valid color Null.
std::optional<Quolt::ColorCubeColor> ColorCubeColorFromText(const std::string& text) {
  if (text == "Blue" || text == "0") return Quolt::ColorCubeColor::Blue;
  if (text == "Red" || text == "1") return Quolt::ColorCubeColor::Red;
  if (text == "Yellow" || text == "2") return Quolt::ColorCubeColor::Yellow;
  if (text == "Null" || text == "3") return Quolt::ColorCubeColor::Null;
  return std::nullopt;
}

engine::Prefab ColorCubePrefab(ColorCubeValues v) {
  engine::Prefab p;
  p.name = v.name;
  // Captures the values by copy, so the prefab can be kept after this call has ended.
  p.build = [v](engine::GameObject& go) {
    go.layer = v.layer;
    auto* box = go.AddComponent<engine::BoxCollider2D>();
    box->SetSize(v.size);
    const engine::Color art = ColorCubeArtColor(v.cubeColor);
    // The solid look is the cube's own sprite; the faded one sits on a child.
    engine::SpriteRenderer* on = AddSprite(go, CubeSolidSprite(), art, 3);
    on->SetSize(v.size);
    engine::GameObject* offGo = Child(go, "Off");
    // Tinted white because the shade is already in the image. It starts disabled, as do the open
    // symbol and the rim below, so a new cube looks solid before the first LateUpdate.
    engine::SpriteRenderer* off = AddSprite(*offGo, CubeFadedSprite(v.cubeColor), engine::Color::White(), 3);
    off->SetSize(v.size);
    off->SetEnabled(false);
    // The color's symbol, and the open look that keeps the cube's color.
    auto* look = go.AddComponent<ColorCubeLook>();
    // Must be the same renderer that the cube gets as offSprite below, as its enabled state
    // decides which look is shown.
    look->offSprite = off;
    if (engine::SpriteRef symbol = ColorSymbolSprite(v.cubeColor)) {
      // Sized from the shorter side so that the symbol stays square and fits: a 3 by 1 cube gets a
      // 0.36 by 0.36 symbol.
      const float k = 0.36f * std::min(v.size.x, v.size.y);
      engine::SpriteRenderer* solidSymbol = AddSprite(*Child(go, "Symbol"), symbol, engine::Color{1, 1, 1, 0.8f}, 4);
      solidSymbol->SetSize({k, k});
      engine::SpriteRenderer* openSymbol = AddSprite(*Child(go, "OpenSymbol"), symbol, art, 4);
      openSymbol->SetSize({k, k});
      openSymbol->SetEnabled(false);
      look->solidSymbol = solidSymbol;
      look->openSymbol = openSymbol;
    }
    engine::SpriteRenderer* rim = AddSprite(*Child(go, "OpenRim"), CubeOpenRimSprite(), art, 4);
    rim->SetSize(v.size);
    rim->SetEnabled(false);
    look->openRim = rim;
    auto* cube = go.AddComponent<ColorCube>();
    cube->onSprite = on;
    cube->offSprite = off;
    cube->cubeColor = v.cubeColor;
    cube->disableAlpha = v.disableAlpha;
  };
  return p;
}

engine::Prefab ColorSwitchPrefab(ColorSwitchValues v) {
  engine::Prefab p;
  p.name = v.name;
  p.build = [v](engine::GameObject& go) {
    go.layer = v.layer;
    auto* area = go.AddComponent<engine::BoxCollider2D>();
    area->SetSize({0.9f, 0.5f});
    // The object's point is at the foot, so a box 0.5 high is raised by half its height to span 0
    // to 0.5.
    area->SetOffset({0, 0.25f});
    area->SetIsTrigger(true);
    const engine::Color art = ColorCubeArtColor(v.switchColor);
    engine::SpriteRenderer* base = AddSprite(go, SwitchBaseSprite(), engine::Color::White(), 4);
    (void)base;
    // The color's symbol on the base plate.
    if (engine::SpriteRef symbol = ColorSymbolSprite(v.switchColor))
      AddSprite(*Child(go, "Symbol", {0, 0.12f, 0}), symbol, Darker(art, 0.85f), 5)->SetSize({0.17f, 0.17f});
    // Order 3 puts both buttons behind the plate (4), which hides their lower part. The plate's
    // top is at 0.24, so the ready dome shows up to about 0.51 and the pressed cap up to 0.34.
    engine::GameObject* readyGo = Child(go, "On", {0, 0.2f, 0});
    engine::SpriteRenderer* ready = AddSprite(*readyGo, SwitchButtonSprite(false), art, 3);
    engine::GameObject* pressedGo = Child(go, "Off", {0, 0.2f, 0});
    engine::SpriteRenderer* pressed = AddSprite(*pressedGo, SwitchButtonSprite(true), Darker(art, 0.8f), 3);
    // Pressed until the level's first broadcast.
    ready->SetEnabled(false);
    auto* sw = go.AddComponent<ColorSwitch>();
    sw->onSprite = ready;
    sw->offSprite = pressed;
    sw->switchColor = v.switchColor;
  };
  return p;
}

engine::GameObject* BuildColorCube(const AuthoredObject& obj) {
  ColorCubeValues v;
  v.name = obj.name.empty() ? "ColorCube" : obj.name;
  if (auto c = ReadColor(obj, "cubeColor")) v.cubeColor = *c;
  // Both sides must be positive for the rectangle to count. A point, or a rectangle with one side
  // at zero, gets the full default of 1 by 1.
  if (!obj.isPoint && obj.size.x > 0 && obj.size.y > 0) v.size = obj.size;
  v.disableAlpha = obj.Float("disableAlpha", v.disableAlpha);
  v.layer = obj.Int("layer", v.layer);
  return obj.Spawn(ColorCubePrefab(v));
}

engine::GameObject* BuildColorSwitch(const AuthoredObject& obj) {
  ColorSwitchValues v;
  v.name = obj.name.empty() ? "ColorSwitch" : obj.name;
  if (auto c = ReadColor(obj, "switchColor")) v.switchColor = *c;
  v.layer = obj.Int("layer", v.layer);
  return obj.Spawn(ColorSwitchPrefab(v));
}

}  // namespace game
