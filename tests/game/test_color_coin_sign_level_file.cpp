// The level-file classes ColorCube, ColorSwitch, Coin, WoodenSign and
// WoodenArrow: authored properties reach the behaviours, a cube takes its
// rectangle's size, and an unknown color is one error line with Blue used.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "game/level_test_fixture.h"
#include "game/objects/coin.h"
#include "game/objects/color_cube.h"
#include "game/objects/wooden_arrow.h"
#include "game/objects/wooden_sign.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_map.h"
#include "game/prefabs/prefab_registry.h"
#include "levels/built_level_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using Color = game::Quolt::ColorCubeColor;

namespace {

// Objects are looked up by name in the running scene, so each check reads what the loader built
// from the map text and not a pointer kept from the build. A missing object and a missing
// component both give null, which is why each test asserts the result before using it.
class LevelFileObjectsTest : public leveltest::BuiltLevelTest {
 protected:
  template <class T>
  static T* Built(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
};

// Sizes are in pixels with 32 to a tile. The cube colors are written in two forms, by name and as
// the int 2, and "Green" is a deliberate mistake that exercises the fallback.
const char* kMap = R"({"width": 20, "height": 6, "tilewidth": 32, "tileheight": 32,
  "properties": [{"name": "startColor", "type": "string", "value": "Yellow"}],
  "layers": [{"type": "objectgroup", "name": "O", "objects": [
  {"id": 1, "name": "BigRed", "type": "ColorCube", "x": 32, "y": 32, "width": 64, "height": 96,
   "properties": [{"name": "cubeColor", "type": "string", "value": "Red"},
                  {"name": "disableAlpha", "type": "float", "value": 0.3}]},
  {"id": 2, "name": "ByNumber", "type": "ColorCube", "x": 128, "y": 32, "width": 32, "height": 32,
   "properties": [{"name": "cubeColor", "type": "int", "value": 2}]},
  {"id": 3, "name": "Green", "type": "ColorCube", "x": 192, "y": 32, "width": 32, "height": 32,
   "properties": [{"name": "cubeColor", "type": "string", "value": "Green"}]},
  {"id": 4, "name": "Sw", "type": "ColorSwitch", "x": 256, "y": 160, "point": true,
   "properties": [{"name": "switchColor", "type": "string", "value": "Null"}]},
  {"id": 5, "name": "Gem", "type": "Coin", "x": 320, "y": 128, "point": true,
   "properties": [{"name": "coinValue", "type": "int", "value": 3}]},
  {"id": 6, "name": "Board", "type": "WoodenSign", "x": 384, "y": 160, "point": true,
   "properties": [{"name": "_langString", "type": "string", "value": "sign_coins"},
                  {"name": "_triggerArea", "type": "float", "value": 0.7},
                  {"name": "_castDirection", "type": "float", "value": 2.5}]},
  {"id": 7, "name": "Pointer", "type": "WoodenArrow", "x": 448, "y": 160, "point": true,
   "properties": [{"name": "_arrowDirection", "type": "float", "value": 135}]}
  ]}]})";

}  // namespace

TEST_F(LevelFileObjectsTest, AuthoredValuesReachTheObjects) {
  // The capture has to exist before parsing and building, because the error it counts is logged on
  // the way to the finished level.
  LogCapture log;
  auto map = game::ParseTiledMap(kMap, "objects.tmj");
  ASSERT_TRUE(map);
  game::LevelLoadResult r = game::BuildLevel(*map);
  ASSERT_TRUE(r.level);
  // The IsActive checks below depend on the map's startColor, so the level is started before they
  // are made.
  ASSERT_TRUE(StartLevel(r.level));
  // The count must be exactly 1, so a message logged twice fails just as a missing one does. The
  // file name in it is the one handed to ParseTiledMap.
  EXPECT_EQ(
      log.Count(LogLevel::Error,
                "objects.tmj: object 3 'Green' (ColorCube): cubeColor 'Green' is none of Blue, Red, Yellow, Null; "
                "Blue is used"),
      1);

  auto* big = Built<game::ColorCube>("BigRed");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->cubeColor, Color::Red);
  EXPECT_FLOAT_EQ(big->disableAlpha, 0.3f);
  // 64 x 96 pixels at 32 per tile give 2 x 3 units.
  EXPECT_EQ(big->ColliderComponent()->size(), (engine::Vec2{2, 3}));
  EXPECT_EQ(big->gameObject().layer, 12);
  EXPECT_TRUE(big->IsActive());  // Yellow is active
  auto* yellow = Built<game::ColorCube>("ByNumber");
  ASSERT_TRUE(yellow);
  // The int 2 is read as Yellow, the start color, so this cube is open while the Red one is solid.
  EXPECT_EQ(yellow->cubeColor, Color::Yellow);
  EXPECT_FALSE(yellow->IsActive());
  auto* green = Built<game::ColorCube>("Green");
  ASSERT_TRUE(green);
  EXPECT_EQ(green->cubeColor, Color::Blue);

  auto* sw = Built<game::ColorSwitch>("Sw");
  ASSERT_TRUE(sw);
  // Null is a valid color here, unlike "Green", and is kept without a fallback.
  EXPECT_EQ(sw->switchColor, Color::Null);
  EXPECT_FALSE(sw->IsActive());  // ready: Yellow is active
  EXPECT_EQ(sw->gameObject().layer, 14);

  auto* coin = Built<game::Coin>("Gem");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->coinValue, 3);
  auto* sign = Built<game::WoodenSign>("Board");
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->_langString, "sign_coins");
  EXPECT_FLOAT_EQ(sign->_triggerArea, 0.7f);
  EXPECT_FLOAT_EQ(sign->_castDirection, 2.5f);
  auto* arrow = Built<game::WoodenArrow>("Pointer");
  ASSERT_TRUE(arrow);
  // The authored angle is checked twice, as the stored value and as the rotation of the pivot. The
  // second check allows a small tolerance because the angle is read back from a transform.
  EXPECT_FLOAT_EQ(arrow->ArrowDirection(), 135);
  EXPECT_NEAR(arrow->_flatArrowPivot->transform().rotation(), 135, 1e-3f);
}
