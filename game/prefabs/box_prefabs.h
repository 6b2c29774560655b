#pragma once
// The falling and the rising box as scene objects.
//
// "MoveBox_Down" (point or rectangle: the rest position): a stone block with eyes and a
// row of spikes under it. The object stays at rest; its child "Box" (layer 12, solid,
// never on layer 9) drops and climbs. The spikes are a trigger tagged "Harmful" under the
// block. "Alert" shakes the block and widens its eyes; "Land" squashes it and puffs dust.
// Properties: alertTime, fallSpeed, fallDistance, restoreSpeed, staticTime,
// sizeMultiplier (1..5).
//
// "MoveBox_Up" (point or rectangle: the rest position, its centre): a crate with an arrow
// on the platform layer (11), so a figure standing on it rides it up and down.
// Properties: upDistance (whole units, at least 0), moveDuration, sizeMultiplier (above 0; 0 or less is an error line
// and 1).
#include <string>

#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct MoveBoxDownValues {
  std::string name = "MoveBox_Down";
  float alertTime = 0.5f;
  float fallSpeed = 12;
  float fallDistance = 10;
  float restoreSpeed = 2;
  float staticTime = 1;
  float sizeMultiplier = 1;
};

struct MoveBoxUpValues {
  std::string name = "MoveBox_Up";
  unsigned upDistance = 2;
  float moveDuration = 1;
  float sizeMultiplier = 1;
};

engine::Prefab MoveBoxDownPrefab(MoveBoxDownValues values = {});
engine::Prefab MoveBoxUpPrefab(MoveBoxUpValues values = {});

engine::GameObject* BuildMoveBoxDown(const AuthoredObject& obj);
engine::GameObject* BuildMoveBoxUp(const AuthoredObject& obj);

}  // namespace game
