#pragma once
// One object of a level file as the prefab builders see it: where it stands in
// world units (1 tile = 1 unit, y up), its class (the prefab name) and its
// custom properties under the names of the fields they author.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace game {

// A prefab named after its authored values, built by `build(root, values)`.
template <class Values, class Build>
engine::Prefab MakePrefab(const Values& values, Build build) {
  engine::Prefab p;
  p.name = values.name;
  p.build = [values, build](engine::GameObject& go) { build(go, values); };
  return p;
}

class LevelBuild;

// An error line about level content; counted, so a build or a check can tell
// how many problems a file has.
void LevelError(std::string_view text);
int LevelErrorCount();

// The class of the stand-in object that carries a tile layer's properties.
inline constexpr const char* kTileLayerClass = "tile layer";

struct AuthoredObject {
  std::string file;       // level file, for messages
  int id = 0;             // the map's object id
  std::string name;       // object name (scene object name); may be empty
  std::string className;  // Tiled "class" (1.9+) or "type" (1.8)
  std::string layerName;  // object layer it sits on

  // World placement: the point of a point object, the centre of a rectangle or
  // ellipse, the first vertex of a polygon or polyline.
  engine::Vec3 position{};
  engine::Vec2 size{};  // width and height in world units (0 for points)
  float rotation = 0;   // degrees about z, counter-clockwise
  bool isPoint = false;
  bool isEllipse = false;
  std::vector<engine::Vec2> points;  // polygon/polyline vertices relative to position

  // Custom properties: name → {"type": Tiled type, "value": value}.
  nlohmann::json properties = nlohmann::json::object();

  LevelBuild* level = nullptr;  // the build this object belongs to

  // A short "file: object 12 'Name' (Class)" for log lines ("file: map" for the
  // map's own properties, "file: tile layer 'Name'" for a tile layer's).
  std::string Describe() const;
  // LevelError(Describe() + ": " + text).
  void Error(std::string_view text) const;

  bool Has(std::string_view prop) const;
  // Typed reads; a missing property gives the default, a property of the wrong
  // type gives the default with a warning naming the file, object and property.
  float Float(std::string_view prop, float fallback) const;
  int Int(std::string_view prop, int fallback) const;
  bool Bool(std::string_view prop, bool fallback) const;
  std::string String(std::string_view prop, std::string_view fallback = {}) const;
  engine::Color ColorValue(std::string_view prop, engine::Color fallback) const;
  // Object reference: the referenced object's id, 0 = none.
  int ObjectRef(std::string_view prop) const;

  // Instantiates a prefab at this object's position and rotation. The object is
  // built inactive; the level activates every object once all references are
  // resolved, in file order.
  engine::GameObject* Spawn(const engine::Prefab& prefab) const;
};

}  // namespace game
