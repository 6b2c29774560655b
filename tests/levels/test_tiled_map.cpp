// Reading Tiled maps: units, classes of both Tiled generations, properties,
// merged ground outlines and the error lines of malformed files.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log.h"
#include "game/prefabs/level_map.h"

using game::ParseTiledMap;
using game::TileLayer;

namespace {

// Builds a layer from text, top row first, with '#' as a solid tile. The width is taken from the
// first row, so there must be at least one row and all rows need the same length.
TileLayer Grid(std::vector<std::string> rows) {
  TileLayer l;
  l.height = static_cast<int>(rows.size());
  l.width = static_cast<int>(rows[0].size());
  // Row after row goes into one flat list, so the tile at column x of row y sits at y * width + x.
  for (const auto& r : rows)
    for (char c : r) l.solid.push_back(c == '#');
  return l;
}

// Signed area by the shoelace formula: positive for a counter-clockwise outline, negative for a
// clockwise one, with y pointing up. The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1
// + 0 = 2 and gives 1.
float Area(const game::Outline& o) {
  float a = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    const auto& p = o[i];
    // The modulo pairs the last point with the first, so outlines need not repeat their starting
    // point.
    const auto& q = o[(i + 1) % o.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

const char* kMap = R"({
  "width": 4, "height": 3, "tilewidth": 32, "tileheight": 32, "orientation": "orthogonal",
  "properties": [{"name": "_levelInt", "type": "int", "value": 3}],
  "layers": [
    {"type": "tilelayer", "name": "Ground", "width": 4, "height": 3, "data": [0,0,0,0, 0,0,0,0, 1,1,1,1]},
    {"type": "objectgroup", "name": "Objects", "objects": [
      {"id": 5, "name": "CP", "type": "Checkpoint", "x": 64, "y": 64, "point": true, "width": 0, "height": 0,
       "properties": [{"name": "triggerArea", "type": "float", "value": 0.75},
                      {"name": "tint", "type": "color", "value": "#ff00ff00"},
                      {"name": "next", "type": "object", "value": 6}]},
      {"id": 6, "class": "Harmful", "type": "", "x": 32, "y": 64, "width": 64, "height": 16}
    ]}
  ]})";

}  // namespace

TEST(TiledMap, ReadsObjectsInWorldUnitsWithBothClassSpellings) {
  auto map = ParseTiledMap(kMap, "fixture.tmj");
  ASSERT_TRUE(map);
  // The map's own properties are read through the same typed getters as those of an object.
  EXPECT_EQ(map->MapObject().Int("_levelInt", 0), 3);
  ASSERT_EQ(map->objects.size(), 2u);
  const auto& cp = map->objects[0];
  EXPECT_EQ(cp.className, "Checkpoint");  // Tiled 1.8 "type"
  EXPECT_TRUE(cp.isPoint);
  // 3 tiles high: pixel y 64 is 1 unit above the bottom edge.
  EXPECT_FLOAT_EQ(cp.position.x, 2.0f);
  // Tiled counts y downwards from the top, the world upwards from the bottom: (3 * 32 - 64) / 32 =
  // 1.
  EXPECT_FLOAT_EQ(cp.position.y, 1.0f);
  EXPECT_FLOAT_EQ(cp.Float("triggerArea", 0), 0.75f);
  EXPECT_EQ(cp.ObjectRef("next"), 6);
  // 0 is the answer for a reference that isn't there.
  EXPECT_EQ(cp.ObjectRef("missing"), 0);
  engine::Color tint = cp.ColorValue("tint", engine::Color::Black());
  // Tiled writes colours alpha first, so "#ff00ff00" is opaque green. Read as red, green, blue,
  // alpha it would be a fully transparent magenta, and the black default would fail on green.
  EXPECT_FLOAT_EQ(tint.r, 0.0f);
  EXPECT_FLOAT_EQ(tint.g, 1.0f);
  EXPECT_FLOAT_EQ(tint.a, 1.0f);
  const auto& spikes = map->objects[1];
  EXPECT_EQ(spikes.className, "Harmful");  // Tiled 1.9+ "class"
  // A rectangle is placed by its centre.
  EXPECT_FLOAT_EQ(spikes.position.x, 2.0f);
  // The rectangle's top left corner is at pixel (32, 64) and its size is 64 by 16, so the centre
  // is (64, 72): x = 64 / 32 = 2 and y = (96 - 72) / 32 = 0.75.
  EXPECT_FLOAT_EQ(spikes.position.y, 0.75f);
  EXPECT_FLOAT_EQ(spikes.size.x, 2.0f);
  EXPECT_FLOAT_EQ(spikes.size.y, 0.5f);
}

TEST(TiledMap, WrongPropertyTypeWarnsAndUsesTheDefault) {
  auto map = ParseTiledMap(kMap, "fixture.tmj");
  ASSERT_TRUE(map);
  // Capturing starts after the parse, so the warning counted below comes from the typed read, not
  // from loading the map.
  engine::LogCapture log;
  // The stored value is the number 0.75; it isn't converted to a truth value, the caller's default
  // is returned.
  EXPECT_EQ(map->objects[0].Bool("triggerArea", true), true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "fixture.tmj: object 5 'CP' (Checkpoint): property 'triggerArea' should be true or false; the "
                      "default is used"),
            1);
}

TEST(TiledMap, MalformedFilesAreOneErrorLineNamingTheFile) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The cases go from the outside in: broken JSON, a wrong root, missing tile sizes, a 2 by 1
  // layer with one tile instead of two, and an object without a position.
  const Case cases[] = {
      {"{\"width\": 4,", "broken.tmj: not a valid JSON document"},
      {"[1, 2]", "broken.tmj: the document is not a JSON object"},
      {R"({"width": 4, "height": 3, "layers": []})",
       "broken.tmj: missing \"width\", \"height\", \"tilewidth\" or \"tileheight\""},
      {R"({"width": 2, "height": 1, "tilewidth": 8, "tileheight": 8,
           "layers": [{"type": "tilelayer", "name": "G", "width": 2, "height": 1, "data": [1]}]})",
       "broken.tmj: tile layer 'G': \"data\" holds 1 tiles, expected 2"},
      {R"({"width": 2, "height": 1, "tilewidth": 8, "tileheight": 8,
           "layers": [{"type": "objectgroup", "name": "O", "objects": [{"id": 9, "name": "Spike", "type": "Harmful"}]}]})",
       "broken.tmj: object 9 'Spike' (Harmful): missing \"x\" or \"y\""},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the lines of earlier cases out of its counts.
    engine::LogCapture log;
    // The counter runs on across cases and tests, so only the difference is compared.
    const int errorsBefore = game::LevelErrorCount();
    (void)ParseTiledMap(c.text, "broken.tmj");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.expected), 1) << c.expected;
    // The exact text was counted above; the total of one rules out follow-up errors from the same
    // file.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << c.expected;
    EXPECT_EQ(game::LevelErrorCount() - errorsBefore, 1) << c.expected;  // counted as a level error
  }
}

TEST(TiledMap, TileLayerMergesIntoFewOutlines) {
  // A floor, a separate ledge and a block with a hole: three outlines, the
  // hole wound the other way round.
  TileLayer l = Grid({
      "........##",
      ".####.....",
      ".#..#.....",
      ".####.....",
      "..........",
      "##########",
  });
  auto outlines = game::MergeTileOutlines(l);
  ASSERT_EQ(outlines.size(), 4u);  // floor, ledge, block outside, block hole
  int ccw = 0, cw = 0;
  // Holes count negative, so the sum is the solid area whatever the number of outlines.
  float solidArea = 0;
  for (const auto& o : outlines) {
    float a = Area(o);
    (a > 0 ? ccw : cw)++;
    solidArea += a;
  }
  EXPECT_EQ(ccw, 3);
  EXPECT_EQ(cw, 1);
  // Floor 10, ledge 2, block 4 * 3 = 12, less its hole of 2: 22, the number of '#' in the grid.
  EXPECT_FLOAT_EQ(solidArea, 10 + 2 + 12 - 2);
  // The floor is one rectangle: four corners, no point per tile.
  auto floor = std::find_if(outlines.begin(), outlines.end(), [](const auto& o) { return Area(o) == 10.0f; });
  // The size check below dereferences the iterator, so a missing floor has to end the test here.
  ASSERT_NE(floor, outlines.end());
  EXPECT_EQ(floor->size(), 4u);
}

// The two tiles touch only at a corner. Each must keep its own square of four points instead of
// joining into one outline that passes through the shared corner twice.
TEST(TiledMap, DiagonalNeighboursKeepSeparateOutlines) {
  TileLayer l = Grid({".#", "#."});
  auto outlines = game::MergeTileOutlines(l);
  ASSERT_EQ(outlines.size(), 2u);
  for (const auto& o : outlines) {
    EXPECT_EQ(o.size(), 4u);
    EXPECT_FLOAT_EQ(Area(o), 1.0f);
  }
}
