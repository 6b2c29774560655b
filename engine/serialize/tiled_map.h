#pragma once
// Reading Tiled JSON maps (.tmj, Tiled 1.8 and later) into a plain description,
// and merging tile layers into few ground outlines.
//
// Units: one tile is one world unit; world y points up, the map's bottom edge is
// y = 0 and its left edge x = 0.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

struct TileLayer {
  std::string name;
  int width = 0, height = 0;  // in tiles
  std::vector<bool> solid;    // row-major, row 0 = top row of the map
  nlohmann::json properties = nlohmann::json::object();
  bool Solid(int col, int row) const;
};

// One object of an object layer, as the map holds it.
struct TiledObject {
  std::string file;       // map file, for messages
  int id = 0;             // the map's object id (above 0)
  std::string name;       // may be empty
  std::string className;  // Tiled "class" (1.9+) or "type" (1.8)
  std::string layerName;  // object layer it sits on

  // World placement: the point of a point object, the centre of a rectangle or
  // ellipse, the first vertex of a polygon or polyline.
  Vec3 position{};
  Vec2 size{};         // width and height in world units (0 for points)
  float rotation = 0;  // degrees about z, counter-clockwise
  bool isPoint = false;
  bool isEllipse = false;
  std::vector<Vec2> points;  // polygon/polyline vertices relative to position

  // Custom properties: name → {"type": Tiled type, "value": value}.
  nlohmann::json properties = nlohmann::json::object();

  // A short "file: object 12 'Name' (Class)" for log lines.
  std::string Describe() const;
};

struct TiledMap {
  std::string file;
  int width = 0, height = 0;                             // tiles
  int tileWidth = 0, tileHeight = 0;                     // pixels
  nlohmann::json properties = nlohmann::json::object();  // the map's own, as for objects
  std::vector<TileLayer> tileLayers;
  std::vector<TiledObject> objects;  // every object of every object layer, file order
};

// Where the reader's error lines go; empty writes them with Log::Error.
using TiledErrorSink = std::function<void(std::string_view)>;

// Parses a map. Errors (malformed JSON, missing size, bad layer data) are one
// error line naming the file (and the object, for object errors) and give
// nullopt; objects that are malformed alone are skipped with an error line.
// A "properties" member that is not a list is always written with Log::Error.
std::optional<TiledMap> ParseTiledMap(std::string_view text, std::string_view fileName,
                                      const TiledErrorSink& error = {});
std::optional<TiledMap> LoadTiledMapFile(const std::string& path, const TiledErrorSink& error = {});

// A closed outline of solid tiles in world units, counter-clockwise around the
// solid side (holes clockwise), collinear points removed.
using Outline = std::vector<Vec2>;
std::vector<Outline> MergeTileOutlines(const TileLayer& layer);

}  // namespace engine
