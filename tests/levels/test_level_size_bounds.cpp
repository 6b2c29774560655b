// Object sizes are bounded where a level is read, and every prefab that builds per unit of
// size (flowers, spike teeth) bounds its count: a huge object is an error line, never a
// gigabyte or a hang.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/decoration_prefab.h"
#include "game/prefabs/level_map.h"
#include "game/prefabs/level_visuals.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Checks two limits on oversized level objects: the map reader drops an object wider than 1024
// tiles, and the builders that place pieces along a width cap how many they make. The first test
// parses a map given as text. The second hands objects straight to the builders, so the reader's
// limit can't help them there. Error lines are counted through a LogCapture, which has to exist
// before the call it watches.
class SizeBoundsTest : public leveltest::LevelTest {};

game::AuthoredObject Flowers(engine::Vec2 size, float spacing) {
  game::AuthoredObject obj;
  obj.file = "big.tmj";
  obj.id = 7;
  obj.className = "Decoration";
  obj.size = size;
  obj.isPoint = size.x <= 0;
  obj.properties["kind"] = {{"type", "string"}, {"value", "Flowers"}};
  obj.properties["spacing"] = {{"type", "float"}, {"value", spacing}};
  return obj;
}

}  // namespace

TEST_F(SizeBoundsTest, TheLoaderSkipsObjectsLargerThanAnyLevelWithALine) {
  // At 32 pixels a tile, object 1 is 256e6 / 32 = 8,000,000 tiles wide, while object 2 is 32768 /
  // 32 = 1024, exactly on the limit and still accepted.
  const std::string map =
      R"({"width": 6, "height": 4, "tilewidth": 32, "tileheight": 32, "layers": [{"type": "objectgroup", "name": "O",
          "objects": [{"id": 1, "type": "Decoration", "x": 0, "y": 0, "width": 256e6, "height": 32,
                       "properties": [{"name": "kind", "type": "string", "value": "Flowers"}]},
                      {"id": 2, "type": "Decoration", "x": 0, "y": 0, "width": 32768, "height": 32,
                       "properties": [{"name": "kind", "type": "string", "value": "Flowers"}]}]}]})";
  LogCapture capture;
  auto parsed = game::ParseTiledMap(map, "big.tmj");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->objects.size(), 1u) << "the 1024-tile strip stays, the larger one goes";
  EXPECT_EQ(parsed->objects[0].id, 2);
  // Has to stop the test on failure, because the next checks index the first captured line.
  ASSERT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_NE(capture.lines()[0].text.find("big.tmj: object 1"), std::string::npos) << capture.lines()[0].text;
  EXPECT_NE(capture.lines()[0].text.find("larger than 1024 tiles"), std::string::npos);
}

TEST_F(SizeBoundsTest, PrefabsBuildingPerUnitOfSizeBoundTheirCount) {
  struct Case {
    const char* name;
    engine::Vec2 size;
    float spacing;
    int errors;
  } cases[] = {
      {"the widest strip the loader lets through", {1024, 1}, 0.2f, 0},
      {"a point object with a huge width property", {0, 0}, 0.2f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::AuthoredObject obj = Flowers(c.size, c.spacing);
    if (obj.isPoint) obj.properties["width"] = {{"type", "float"}, {"value", 1e9}};
    LogCapture capture;
    engine::GameObject* go = game::BuildDecoration(obj);
    ASSERT_NE(go, nullptr);
    auto* drawer = go->GetComponent<game::DecorationDrawer>();
    ASSERT_NE(drawer, nullptr);
    // At spacing 0.2 a width of 1024 would ask for 5120 flowers; the cap of 256 applies without an
    // error line there, while the 1e9 width property costs one.
    EXPECT_LE(drawer->pieces.size(), 2u * 256u);  // a flower and its middle each
    EXPECT_GE(drawer->pieces.size(), 2u * 200u) << "still a full strip";
    EXPECT_EQ(capture.Count(LogLevel::Error), c.errors);
  }

  game::ShapeDrawer spikes;
  game::AppendSpikes(spikes, {1024, 0.5f});
  game::ShapeDrawer few;
  // 1.08 / 0.36 = 3 teeth, so a third of this triangle count is the cost of one tooth in the bound
  // below.
  game::AppendSpikes(few, {1.08f, 0.5f});  // three teeth
  // At most 1024 teeth: one tooth per 0.36 units would be 2844.
  EXPECT_LE(spikes.triangles.size(), few.triangles.size() * 1024 / 3 + few.triangles.size());
}
