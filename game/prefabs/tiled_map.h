#pragma once
// Reading Tiled JSON maps (.tmj, Tiled 1.8 and later) into a plain description,
// and merging tile layers into few ground outlines.
//
// Units: one tile is one world unit; world y points up, the map's bottom edge is
// y = 0 and its left edge x = 0.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "game/prefabs/authored_object.h"

namespace game {

struct TileLayer {
  std::string name;
  int width = 0, height = 0;  // in tiles
  std::vector<bool> solid;    // row-major, row 0 = top row of the map
  nlohmann::json properties = nlohmann::json::object();
  bool Solid(int col, int row) const;
};

struct TiledMap {
  std::string file;
  int width = 0, height = 0;           // tiles
  int tileWidth = 0, tileHeight = 0;   // pixels
  nlohmann::json properties = nlohmann::json::object();
  std::vector<TileLayer> tileLayers;
  std::vector<AuthoredObject> objects;  // every object of every object layer, file order
  // The map's own properties as an authored object (the level controller's values).
  AuthoredObject MapObject() const;
};

// Parses a map. Errors (malformed JSON, missing size, bad layer data) are logged
// as one error line naming the file (and the object, for object errors) and give
// nullopt; objects that are malformed alone are skipped with an error line.
std::optional<TiledMap> ParseTiledMap(std::string_view text, std::string_view fileName);
std::optional<TiledMap> LoadTiledMapFile(const std::string& path);

// A closed outline of solid tiles in world units, counter-clockwise around the
// solid side (holes clockwise), collinear points removed.
using Outline = std::vector<engine::Vec2>;
std::vector<Outline> MergeTileOutlines(const TileLayer& layer);

}  // namespace game
