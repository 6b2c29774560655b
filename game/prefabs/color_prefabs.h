#pragma once
// Color cubes and color switches as scene objects.
//
// "ColorCube" (rectangle, placed by its centre): a solid block of the cube's
// color (collision box the rectangle's size, on layer 12 "Objects" unless
// `layer` says otherwise) and its faded outline, shown while it is passable.
// Properties: cubeColor (Blue|Red|Yellow|Null or 0..3), disableAlpha (0.4), layer.
//
// "ColorSwitch" (point at its foot): a pad with a round button of
// the switch's color that sinks when pressed; its trigger area covers the pad.
// Properties: switchColor, layer (default 14 "Trigger").
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "game/core/quolt.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct ColorCubeValues {
  std::string name = "ColorCube";
  Quolt::ColorCubeColor cubeColor = Quolt::ColorCubeColor::Blue;
  engine::Vec2 size{1, 1};
  float disableAlpha = 0.4f;
  int layer = 12;
};

struct ColorSwitchValues {
  std::string name = "ColorSwitch";
  Quolt::ColorCubeColor switchColor = Quolt::ColorCubeColor::Blue;
  int layer = 14;
};

// Each color has its own symbol as well, for players who can't tell the colors apart: blue a
// disc, red a triangle, yellow a diamond (white, tinted when drawn; nullptr for Null). The
// cubes, the switches and the HUD's color badge show it.
engine::SpriteRef ColorSymbolSprite(Quolt::ColorCubeColor color);
// The artwork color of a ColorCubeColor.
engine::Color ColorCubeArtColor(Quolt::ColorCubeColor color);
// "Blue", "Red", "Yellow", "Null" or their numbers 0..3.
std::optional<Quolt::ColorCubeColor> ColorCubeColorFromText(const std::string& text);

engine::Prefab ColorCubePrefab(ColorCubeValues values = {});
engine::Prefab ColorSwitchPrefab(ColorSwitchValues values = {});

// Level-file builders (classes "ColorCube" and "ColorSwitch").
engine::GameObject* BuildColorCube(const AuthoredObject& obj);
engine::GameObject* BuildColorSwitch(const AuthoredObject& obj);

}  // namespace game
