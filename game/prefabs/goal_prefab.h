#pragma once
// "FinalObject", the goal of a level: a point or a rectangle (its centre), built as a solid
// body with the FinalObject behaviour at the star's centre, named "FinalObject" whatever the map
// calls it (the name by which the figure's debug shortcut finds it). Drawn as a golden star in a
// soft halo that bobs gently; the body does not move. Properties: `layer` (int, default 0),
// `size` (float, the star's width, default 1; a rectangle's smaller side).
#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

engine::GameObject* BuildFinalObject(const AuthoredObject& obj);
void RegisterGoalPrefabs();

}  // namespace game
