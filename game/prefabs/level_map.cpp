/*
 * Has the engine's reader parse map text or a map file and turns the result into the game's own
 * TiledMap. ParseTiledMap and LoadTiledMapFile differ in their source alone: both pass
 * CountedError, which forwards the reader's messages to LevelError, and both end in
 * ToLevelMapIfRead, which lets a failed read through as nullopt.
 */
#include "game/prefabs/level_map.h"

#include <utility>

namespace game {

namespace {

void CountedError(std::string_view text) { LevelError(text); }

std::optional<TiledMap> ToLevelMapIfRead(std::optional<engine::TiledMap> map) {
  if (!map) return std::nullopt;
  return game::ToLevelMap(std::move(*map));
}

}  // namespace

AuthoredObject ToAuthoredObject(const engine::TiledObject& object) {
  AuthoredObject a;
  a.file = object.file;
  a.id = object.id;
  a.name = object.name;
  a.className = object.className;
  a.layerName = object.layerName;
  a.position = object.position;
  a.size = object.size;
  a.rotation = object.rotation;
  a.isPoint = object.isPoint;
  a.isEllipse = object.isEllipse;
  a.points = object.points;
  a.properties = object.properties;
  return a;
}

// Taken by value so that the strings, properties and tile layers can be moved out; the objects
// change type and are copied one at a time, in file order.
TiledMap ToLevelMap(engine::TiledMap map) {
  TiledMap out;
  out.file = std::move(map.file);
  out.width = map.width;
  out.height = map.height;
  out.tileWidth = map.tileWidth;
  out.tileHeight = map.tileHeight;
  out.properties = std::move(map.properties);
  out.tileLayers = std::move(map.tileLayers);
  out.objects.reserve(map.objects.size());
  for (const engine::TiledObject& o : map.objects) out.objects.push_back(ToAuthoredObject(o));
  return out;
}

AuthoredObject TiledMap::MapObject() const {
  AuthoredObject a;
  a.file = file;
  // Id 0 means no object in a reference, so this made-up object cannot be confused with one from
  // the file.
  a.id = 0;
  a.name = "Level";
  a.className = "QuoltLevel";
  a.properties = properties;
  return a;
}

std::optional<TiledMap> ParseTiledMap(std::string_view text, std::string_view fileName) {
  return ToLevelMapIfRead(engine::ParseTiledMap(text, fileName, CountedError));
}

std::optional<TiledMap> LoadTiledMapFile(const std::string& path) {
  return ToLevelMapIfRead(engine::LoadTiledMapFile(path, CountedError));
}

}  // namespace game
