// The engine's Tiled map reader on its own: objects as plain data, and where its
// error lines go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/serialize/tiled_map.h"

namespace {

// A map of 4 x 3 tiles, each 32 x 16 pixels, so x is divided by 32 and y by 16 to get tile units.
// The object layer sits inside a group to show that nested layers are read, and the class name is
// given once as "class" and once as "type".
const char* kMap = R"({
  "width": 4, "height": 3, "tilewidth": 32, "tileheight": 16,
  "properties": [{"name": "title", "type": "string", "value": "Hills"}],
  "layers": [
    {"type": "group", "name": "G", "layers": [
      {"type": "objectgroup", "name": "Things", "objects": [
        {"id": 7, "name": "Box", "class": "Crate", "x": 32, "y": 16, "width": 64, "height": 16, "rotation": 0,
         "properties": [{"name": "mass", "type": "float", "value": 2.5}]},
        {"id": 8, "type": "Marker", "x": 0, "y": 48, "point": true},
        {"id": 9, "x": 32, "y": 32, "ellipse": true, "width": 32, "height": 16, "rotation": 90},
        {"id": 10, "x": 0, "y": 0, "polyline": [{"x": 0, "y": 0}, {"x": 32, "y": 16}]}
      ]}]}
  ]})";

}  // namespace

TEST(TiledMapReader, GivesObjectsAsPlainData) {
  auto map = engine::ParseTiledMap(kMap, "plain.tmj");
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->properties["title"]["value"], "Hills");
  ASSERT_EQ(map->objects.size(), 4u);

  const engine::TiledObject& box = map->objects[0];
  EXPECT_EQ(box.file, "plain.tmj");
  EXPECT_EQ(box.id, 7);
  EXPECT_EQ(box.name, "Box");
  EXPECT_EQ(box.className, "Crate");
  EXPECT_EQ(box.layerName, "Things");
  EXPECT_FLOAT_EQ(box.position.x, 2.0f);  // centre: (32 + 32) px / 32
  EXPECT_FLOAT_EQ(box.position.y, 1.5f);  // 3 - (16 + 8) px / 16
  EXPECT_FLOAT_EQ(box.size.x, 2.0f);
  EXPECT_FLOAT_EQ(box.size.y, 1.0f);
  EXPECT_EQ(box.properties["mass"]["type"], "float");
  EXPECT_EQ(box.Describe(), "plain.tmj: object 7 'Box' (Crate)");

  const engine::TiledObject& marker = map->objects[1];
  EXPECT_EQ(marker.className, "Marker");
  EXPECT_TRUE(marker.isPoint);
  // y is flipped to grow upwards from the bottom edge: 3 - 48 / 16 = 0. A point has no size, so no
  // half height is taken off.
  EXPECT_FLOAT_EQ(marker.position.y, 0.0f);
  // Without a name, the quoted part is left out of the description.
  EXPECT_EQ(marker.Describe(), "plain.tmj: object 8 (Marker)");

  const engine::TiledObject& ellipse = map->objects[2];
  EXPECT_TRUE(ellipse.isEllipse);
  // Turning the y axis over also reverses the sense of rotation, so 90 becomes -90.
  EXPECT_FLOAT_EQ(ellipse.rotation, -90.0f);

  const engine::TiledObject& line = map->objects[3];
  ASSERT_EQ(line.points.size(), 2u);
  EXPECT_FLOAT_EQ(line.points[1].x, 1.0f);
  // Points stay relative to their object: 16 / 16 = 1, flipped to -1. Measured from the map's
  // bottom edge it would be 3 - 1 = 2.
  EXPECT_FLOAT_EQ(line.points[1].y, -1.0f);
}

TEST(TiledMapReader, ErrorLinesGoToTheSinkOrElseTheLog) {
  // The object has neither "x" nor "y", yet both together must give a single error line.
  const char* bad = R"({"width": 2, "height": 1, "tilewidth": 8, "tileheight": 8,
    "layers": [{"type": "objectgroup", "name": "O", "objects": [{"id": 3, "name": "A"}]}]})";
  const std::string line = "bad.tmj: object 3 'A': missing \"x\" or \"y\"";
  {
    engine::LogCapture log;
    std::vector<std::string> lines;
    auto map = engine::ParseTiledMap(bad, "bad.tmj", [&](std::string_view text) { lines.emplace_back(text); });
    ASSERT_TRUE(map.has_value());
    // The faulty object is dropped, but the map itself is still returned.
    EXPECT_TRUE(map->objects.empty());
    EXPECT_EQ(lines, std::vector<std::string>{line});
    // With a sink given, the line goes there and is not logged as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
  {
    engine::LogCapture log;
    (void)engine::ParseTiledMap(bad, "bad.tmj");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, line), 1);
    // The count without a text shows that no other error came along with the expected one.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
  {
    engine::LogCapture log;
    std::vector<std::string> lines;
    auto missing =
        engine::LoadTiledMapFile("no/such/Level_0.tmj", [&](std::string_view text) { lines.emplace_back(text); });
    EXPECT_FALSE(missing.has_value());
    // A file that can't be found gives no map, and the message names it without its folders.
    EXPECT_EQ(lines, std::vector<std::string>{"Level_0.tmj: level file not found"});
  }
}
