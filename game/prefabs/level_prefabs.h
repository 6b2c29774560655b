#pragma once
// Builders of the level's own kinds of object:
//   the level controller (from the map's properties),
//   "Harmful"  a rectangle or ellipse trigger tagged "Harmful" (spike strips),
//   "Ground"   a rectangle or polygon of solid ground tagged "Ground",
//   "Checkpoint", "Checkpoint_Tumo" (checkpoint_prefabs.h).
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/core/quolt.h"
#include "game/prefabs/level_map.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

// The level controller's object, built inactive. Map properties:
//   _levelInt (int), startColor (Blue|Red|Yellow|Null or 0..3),
//   _levelFigures[i].pj / _levelFigures[i].startCheckpoint (object references,
//   i = 0, 1, ...; 0 = none), levelLayerMasks (masks asset name, default
//   "LevelLayerMasks"; empty text = none), cameraX/cameraY (camera start),
//   cameraSize (half the visible height, default 5.5), backgroundColor.
// Children: the follow camera ("Main Camera") and the level's audio object.
engine::GameObject* BuildLevelController(const AuthoredObject& map);

// The index i of a map property "_levelFigures[i].pj" or
// "_levelFigures[i].startCheckpoint"; nullopt for any other name.
std::optional<int> FigureEntryIndex(const std::string& key);
// Error lines for map properties that start like a figure entry but are none.
void CheckFigureEntryNames(const AuthoredObject& map);
// The map's startColor (Blue when it has none); an unknown color is an error
// line and Blue.
Quolt::ColorCubeColor StartColorOf(const AuthoredObject& map);

engine::GameObject* BuildHarmful(const AuthoredObject& obj);
engine::GameObject* BuildGroundObject(const AuthoredObject& obj);

// Draws merged ground outlines on the object (filled, with a lighter top edge).
void AddGroundVisual(engine::GameObject& go, const std::vector<Outline>& outlines, const AuthoredObject& props);

}  // namespace game
