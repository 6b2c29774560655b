#pragma once
// A level file as the game reads it: the engine's Tiled map with every object
// turned into an AuthoredObject, and the reader's error lines counted as level
// errors (LevelErrorCount).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/serialize/tiled_map.h"
#include "game/prefabs/authored_object.h"

namespace game {

using engine::MergeTileOutlines;
using engine::Outline;
using engine::TileLayer;

struct TiledMap {
  std::string file;
  int width = 0, height = 0;          // tiles
  int tileWidth = 0, tileHeight = 0;  // pixels
  nlohmann::json properties = nlohmann::json::object();
  std::vector<TileLayer> tileLayers;
  std::vector<AuthoredObject> objects;  // every object of every object layer, file order
  // The map's own properties as an authored object (the level controller's values).
  AuthoredObject MapObject() const;
};

// The authored object of one object of a map.
AuthoredObject ToAuthoredObject(const engine::TiledObject& object);
TiledMap ToLevelMap(engine::TiledMap map);

// engine::ParseTiledMap and engine::LoadTiledMapFile, with their error lines
// counted as level errors.
std::optional<TiledMap> ParseTiledMap(std::string_view text, std::string_view fileName);
std::optional<TiledMap> LoadTiledMapFile(const std::string& path);

}  // namespace game
