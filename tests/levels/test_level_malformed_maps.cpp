// Malformed level files: each is an error line naming the file (and the object
// where there is one), never a crash, a hang or an exception. Every map is read,
// built and run for a few frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "built_level_fixture.h"
#include "engine/log.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_map.h"
#include "game/prefabs/prefab_registry.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Feeds broken Tiled maps, written as JSON text inside the tests, to the level loader and compares
// the lines it logs with the exact messages expected. Two small helpers build the JSON, so a test
// spells out just the part that is wrong. The large table goes through parsing, building and
// running in memory. One test checks that valid base64 tile data still reads, and the last two
// write a file to disk and expect the check tool and the real load to report the same lines. Level
// statics are shared by the whole process, so the table loop resets them after each case.
class MalformedMapTest : public leveltest::BuiltLevelTest {};

// A small map around one layer list.
std::string Map(const std::string& layers, const std::string& extra = "", int width = 6, int height = 4) {
  // The pieces are pasted in as they are. `extra` lands between "tileheight" and "layers", so a
  // non-empty one must begin with its own comma, as in `, "orientation": 5`. The size is not
  // matched against the layers: a tile layer that should pass the size check needs the same width
  // and height passed here.
  return R"({"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) +
         R"(, "tilewidth": 32, "tileheight": 32)" + extra + R"(, "layers": [)" + layers + "]}";
}
// Wraps object texts, already separated by commas, in one object layer. An empty string gives a
// valid layer with no objects. The layer's name is O, which the expected messages quote as layer
// 'O'.
std::string Objects(const std::string& objects) {
  return R"({"type": "objectgroup", "name": "O", "objects": [)" + objects + "]}";
}

}  // namespace

// Table test: each case puts its fault in a small map and names the one line it must log. The loop
// after the table takes the text as far through parse, build and run as it will go, then inspects
// the captured log.
TEST_F(MalformedMapTest, EachIsAClearLineNamingTheFileAndObject) {
  const LogLevel E = LogLevel::Error, W = LogLevel::Warning;
  // A valid checkpoint for cases whose fault lies elsewhere. It takes id 1, which the 'Twin' case
  // relies on to get a duplicate id.
  const std::string cp = R"({"id": 1, "type": "Checkpoint", "x": 32, "y": 32, "point": true})";
  struct Case {
    std::string text;
    // In this table, Warning goes with a property whose value is replaced by its default; the
    // other faults are Errors.
    LogLevel level;
    // The whole message, including the file name that the loop passes to the parser.
    std::string expected;
  };
  // The expected numbers follow from the map given. The default map is 6 x 4, so a short "data"
  // list is told it should hold 24 tiles, and a layer of height 5 is refused against that size.
  // The 100000 x 100000 layer is within the size limits but expects 10000000000 tiles, more than
  // 32 bits can hold, so that product must be computed in a wider type. The first case keeps 60
  // characters, which ends the text on the comma just before "layers".
  const Case cases[] = {
      // Truncated documents.
      {Map(Objects(cp)).substr(0, 60), E, "bad.tmj: not a valid JSON document"},
      {"", E, "bad.tmj: not a valid JSON document"},
      // Wrong types where a text, a flag or a number is expected.
      {Map(Objects(R"({"id": 1, "name": 7, "type": "Checkpoint", "x": 32, "y": 32, "point": true})")), E,
       "bad.tmj: object 1: \"name\" is not a text"},
      {Map(Objects(R"({"id": 1, "type": "Checkpoint", "x": 32, "y": 32, "point": "yes"})")), E,
       "bad.tmj: object 1 (Checkpoint): \"point\" is not true or false"},
      {Map(R"({"type": 3, "name": "O", "objects": []})"), E, "bad.tmj: layer 'O': \"type\" is not a text"},
      {Map(R"({"type": "objectgroup", "name": ["O"], "objects": []})"), E, "bad.tmj: a layer: \"name\" is not a text"},
      {Map(Objects(""), R"(, "orientation": 5)"), E, "bad.tmj: \"orientation\" is not a text"},
      {Map(Objects(R"({"id": 1, "type": "Checkpoint", "x": 32, "y": 32, "point": true,
                       "properties": [{"name": "triggerArea", "type": 4, "value": 0.5}]})")),
       E, "bad.tmj: object 1 (Checkpoint): property 'triggerArea': \"type\" is not a text"},
      {Map(Objects(R"({"id": 1, "type": "Checkpoint", "x": 32, "y": 32, "point": true,
                       "properties": [{"name": "triggerArea", "type": "float", "value": "wide"}]})")),
       W, "bad.tmj: object 1 (Checkpoint): property 'triggerArea' should be a number; the default is used"},
      {Map(Objects(R"({"id": 1, "type": "Checkpoint_Tumo", "x": 32, "y": 32, "point": true,
                       "properties": [{"name": "circleCastDistance", "type": "float", "value": 1e300}]})")),
       W,
       "bad.tmj: object 1 (Checkpoint_Tumo): property 'circleCastDistance' should be a number within a float's "
       "range; the default is used"},
      {Map(Objects(cp), R"(, "properties": [{"name": "_levelInt", "type": "int", "value": 99999999999}])"), W,
       "bad.tmj: map: property '_levelInt' should be a whole number; the default is used"},
      {Map(Objects(cp), R"(, "properties": [{"name": "_levelInt", "type": "float", "value": 1e30}])"), W,
       "bad.tmj: map: property '_levelInt' should be a whole number; the default is used"},
      {Map(Objects(R"({"id": 1, "type": "QuoltPlayerController", "x": 32, "y": 32, "point": true,
                       "properties": [{"name": "currentBodyScale", "type": "int", "value": 1e30}]})")),
       W,
       "bad.tmj: object 1 (QuoltPlayerController): property 'currentBodyScale' should be a whole number; the "
       "default is used"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 1, "height": 1, "data": [1],
               "properties": [{"name": "solid", "type": "string", "value": "yes"}]})",
           "", 1, 1),
       W, "bad.tmj: tile layer 'G': property 'solid' should be true or false; the default is used"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 6, "height": 5, "data": [1]})"), E,
       "bad.tmj: tile layer 'G': 6 x 5 tiles, the map 6 x 4"},
      // Huge and negative sizes and places.
      {R"({"width": 1e12, "height": 4, "tilewidth": 32, "tileheight": 32, "layers": []})", E,
       "bad.tmj: map and tile sizes must be whole numbers from 1 to 100000"},
      {R"({"width": -6, "height": 4, "tilewidth": 32, "tileheight": 32, "layers": []})", E,
       "bad.tmj: map and tile sizes must be whole numbers from 1 to 100000"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 100000, "height": 100000, "data": [1]})", "", 100000, 100000),
       E, "bad.tmj: tile layer 'G': \"data\" holds 1 tiles, expected 10000000000"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 1e30, "height": 4, "data": [1]})"), E,
       "bad.tmj: tile layer 'G': \"width\" and \"height\" must be whole numbers from 1 to 100000"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": -6, "height": -4, "data": [1]})"), E,
       "bad.tmj: tile layer 'G': \"width\" and \"height\" must be whole numbers from 1 to 100000"},
      {Map(Objects(R"({"id": 1, "type": "Harmful", "x": 32, "y": 32, "width": 1e38, "height": 1e38})")), E,
       "bad.tmj: object 1 (Harmful): \"width\" and \"height\" must be sizes from 0 to 1e9 pixels"},
      {Map(Objects(R"({"id": 1, "type": "Harmful", "x": 32, "y": 32, "width": -64, "height": 16})")), E,
       "bad.tmj: object 1 (Harmful): \"width\" and \"height\" must be sizes from 0 to 1e9 pixels"},
      {Map(Objects(R"({"id": 1, "type": "Checkpoint", "x": 1e300, "y": 32, "point": true})")), E,
       "bad.tmj: object 1 (Checkpoint): \"x\", \"y\" or \"rotation\" is out of range"},
      {Map(Objects(R"({"id": 1, "type": "Ground", "x": 32, "y": 32,
                       "polygon": [{"x": 0, "y": 0}, {"x": 0, "y": 0}, {"x": 0, "y": 0}]})")),
       E, "bad.tmj: object 1 (Ground): a Ground polygon must enclose an area"},
      {Map(Objects(R"({"id": 1e20, "type": "Checkpoint", "x": 32, "y": 32, "point": true})")), E,
       "bad.tmj: an object of layer 'O' without an \"id\" (a whole number above 0)"},
      {Map([] {
         // Starts from an empty object layer and wraps it in 100 groups, well past the limit of
         // 64. The groups are all named g, so the message reads the same whichever level is
         // refused, and the count of 1 below means the deeper ones must not repeat it.
         std::string nested = Objects("");
         for (int i = 0; i < 100; ++i) nested = R"({"type": "group", "name": "g", "layers": [)" + nested + "]}";
         return nested;
       }()),
       E, "bad.tmj: group 'g': groups nested more than 64 deep"},
      // References and ids.
      {Map(Objects(cp), R"(, "properties": [{"name": "_levelFigures[0].pj", "type": "object", "value": 42}])"), E,
       "bad.tmj: map: property '_levelFigures[0].pj' refers to object 42, which is not a figure"},
      {Map(Objects(cp + "," + R"({"id": 1, "name": "Twin", "type": "Checkpoint", "x": 96, "y": 32, "point": true})")),
       E, "bad.tmj: object 1 'Twin' (Checkpoint): the id is already used by an earlier object; this one is skipped"},
      {Map(Objects(R"({"id": 3, "template": "spike.tx", "x": 32, "y": 32})")), E,
       "bad.tmj: object 3: object templates are not supported (detach the template in Tiled)"},
      // Tile data.
      {Map(R"({"type": "tilelayer", "name": "G", "width": 6, "height": 4, "data": [1, 2, 3]})"), E,
       "bad.tmj: tile layer 'G': \"data\" holds 3 tiles, expected 24"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 3, "height": 1, "data": [1, "x", 3]})", "", 3, 1), E,
       "bad.tmj: tile layer 'G': \"data\" holds something that is not a tile id"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 3, "height": 1, "data": [-1, 1, 3]})", "", 3, 1), E,
       "bad.tmj: tile layer 'G': \"data\" holds something that is not a tile id"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 3, "height": 1, "data": [1e30, 1, 3.5]})", "", 3, 1), E,
       "bad.tmj: tile layer 'G': \"data\" holds something that is not a tile id"},
      // Base64: one tile id is 4 bytes, "AQAAAA==".
      {Map(R"({"type": "tilelayer", "name": "G", "width": 1, "height": 1, "encoding": "base64", "data": "AQAAA"})", "",
           1, 1),
       E, "bad.tmj: tile layer 'G': \"data\" is not valid base64"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 1, "height": 1, "encoding": "base64", "data": "AQAA=AA="})",
           "", 1, 1),
       E, "bad.tmj: tile layer 'G': \"data\" is not valid base64"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 1, "height": 1, "encoding": "base64", "data": "AQAAAA===="})",
           "", 1, 1),
       E, "bad.tmj: tile layer 'G': \"data\" is not valid base64"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 1, "height": 1, "encoding": "base64", "data": "AQAAAB=="})",
           "", 1, 1),
       E, "bad.tmj: tile layer 'G': \"data\" is not valid base64"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 6, "height": 4, "encoding": "base64",
               "compression": "zlib", "data": "eJw="})"),
       E, "bad.tmj: tile layer 'G': only uncompressed tile data is supported (CSV or base64 without compression)"},
      {Map(R"({"type": "tilelayer", "name": "G", "width": 6, "height": 4, "encoding": "base64",
               "compression": 3, "data": "AAAA"})"),
       E, "bad.tmj: tile layer 'G': \"compression\" is not a text"},
  };
  for (const Case& c : cases) {
    // The cases share the same assertions, so a failure is told apart by this message.
    SCOPED_TRACE(c.expected);
    // Created anew for each case, so the counts below cover the lines of this case alone.
    LogCapture log;
    // Read, build and run: nothing may throw, and the level (if any) still starts.
    EXPECT_NO_THROW({
      auto map = game::ParseTiledMap(c.text, "bad.tmj");
      if (map) {
        // Reached when the parser returned a map. A case may end at the parser, give no level
        // here, or start a level after all; each is accepted, as the log decides the result.
        game::LevelLoadResult r = game::BuildLevel(*map);
        if (r.level) {
          // A non-fatal check, so a level that fails to start does not end the test before the
          // remaining cases.
          EXPECT_TRUE(StartLevel(r.level));
        }
        // Runs even when the build gave no level, so whatever a refused build leaves behind is
        // stepped too.
        runtime().RunFrames(3);
      }
    });
    // Exactly one: a missing message fails, and so does the same fault reported twice.
    EXPECT_EQ(log.Count(c.level, c.expected), 1);
    // Further errors are allowed beside the expected one, but each must start with the file name.
    // Warnings are not held to this.
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Error) {
        // With a start position of 0, rfind can match at index 0 alone, so this is a "starts with"
        // test.
        EXPECT_EQ(line.text.rfind("bad.tmj: ", 0), 0u) << line.text;
      }
    // Has to come at the end of each pass, or the next case would start with the level statics
    // this one left.
    game::QuoltLevel::ResetStatics();
  }
}

// The counterpart to the rejected base64 cases: stricter decoding must not refuse these forms. Two
// tiles of 4 bytes are 8 bytes, which take 11 base64 characters and one "=" of padding.
TEST_F(MalformedMapTest, WellFormedBase64StillReads) {
  // Two tile ids, 1 and 0, with and without padding, across a line break (a
  // JSON "\n" escape).
  for (const char* data : {"AQAAAAAAAAA=", "AQAAAAAAAAA", "AQAAAAAA\\nAAA="}) {
    // The doubled backslash in the list above puts a backslash and an n into the JSON text, and
    // the JSON parser turns them into the line break the decoder meets.
    std::string text = Map(std::string(R"({"type": "tilelayer", "name": "G", "width": 2, "height": 1,
                                         "encoding": "base64", "data": ")") +
                               data + "\"}",
                           "", 2, 1);
    LogCapture log;
    auto map = game::ParseTiledMap(text, "ok.tmj");
    // Fatal, because the map is dereferenced next.
    ASSERT_TRUE(map) << data;
    ASSERT_EQ(map->tileLayers.size(), 1u);
    // Id 1 is a solid tile and id 0 an empty one, so the two checks also prove that the ids arrive
    // in the right order.
    EXPECT_TRUE(map->tileLayers[0].Solid(0, 0));
    EXPECT_FALSE(map->tileLayers[0].Solid(1, 0));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

TEST_F(MalformedMapTest, CheckToolFindsAnUnknownStartColorAsTheBuildDoes) {
  const std::string dir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/malformed-maps";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/purple.tmj";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(path) << Map(Objects(""),
                             R"(, "properties": [{"name": "startColor", "type": "string", "value": "Purple"}])");
  // One string serves both passes, so the tool and the loader cannot drift apart in wording. It
  // carries the file name without its directory.
  const std::string line = "purple.tmj: map: startColor 'Purple' is none of Blue, Red, Yellow, Null; Blue is used";
  LogCapture log;
  EXPECT_EQ(game::CheckLevelFile(path), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, line), 1);
  // Without this the line from the check tool would still be counted, and the load's count would
  // be 2.
  log.Clear();
  game::LevelLoadResult r = game::LoadLevelFile(path);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(log.Count(LogLevel::Error, line), 1);
}

// Both references point at objects that exist but are of the wrong kind, unlike the table's object
// 42, which is not in its map at all.
TEST_F(MalformedMapTest, CheckToolFindsTheWrongKindOfReferenceAsTheBuildDoes) {
  // The figure entry points at a Harmful strip and the start checkpoint at the
  // figure; the start color is given by its number (Red).
  const std::string text =
      Map(Objects(R"({"id": 1, "name": "Alba", "type": "QuoltPlayerController", "x": 32, "y": 64, "point": true},
                     {"id": 2, "name": "Strip", "type": "Harmful", "x": 96, "y": 96, "width": 32, "height": 8})"),
          R"(, "properties": [{"name": "_levelFigures[0].pj", "type": "object", "value": 2},
                             {"name": "_levelFigures[0].startCheckpoint", "type": "object", "value": 1},
                             {"name": "startColor", "type": "int", "value": 1}])");
  const std::string dir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/malformed-maps";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/kinds.tmj";
  std::ofstream(path) << text;

  const std::string figureLine =
      "kinds.tmj: map: property '_levelFigures[0].pj' refers to object 2, which is not a figure";
  const std::string checkpointLine =
      "kinds.tmj: map: property '_levelFigures[0].startCheckpoint' refers to object 1, which is not a checkpoint";
  LogCapture log;
  EXPECT_EQ(game::CheckLevelFile(path), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, figureLine), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, checkpointLine), 1);
  // Nothing besides the two reference errors may be logged, so the check tool must accept the
  // numbered start color as well.
  EXPECT_EQ(log.lines().size(), 2u);

  log.Clear();
  game::LevelLoadResult r = game::LoadLevelFile(path);
  // Wrong references are counted as errors yet the load still succeeds. The check is fatal because
  // the level is used below.
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.errors, 2);
  EXPECT_EQ(log.Count(LogLevel::Error, figureLine), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, checkpointLine), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // a numbered start color is no wrong type
  ASSERT_TRUE(StartLevel(r.level));
  // Colors count from 0 in the order Blue, Red, Yellow, Null, so the value 1 gives Red. As Blue is
  // the fallback, Red proves the number was really read.
  EXPECT_EQ(r.level->ActiveColor(), game::Quolt::ColorCubeColor::Red);
}
