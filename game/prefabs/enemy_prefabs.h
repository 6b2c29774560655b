#pragma once
// The spike enemy as a scene object ("EnemySpike", a point object at its feet).
//
// Root: EnemySpike (registers with the level). Child "Body": EnemyParts with its own
// dynamic rigid body (rotation frozen, no friction), a circle for the ground and a
// "Harmful" trigger of spikes around the round body; scaled by sizeMultiplier. Under it:
// the body part (a round creature with a crest of spikes and eyes), two leg lines drawn in
// the body's own space and two feet, which the "isWalking" animation swings in turn.
// Properties: enemyValues (Enemy asset name, default "Enemy_Spike"), sizeMultiplier,
// horizontalDistance (half-length of the patrol around the point).
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "game/objects/enemy_spike.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct EnemySpikeValues {
  std::string name = "EnemySpike";
  std::shared_ptr<const Enemy> enemyValues;
  float sizeMultiplier = 1;
  float horizontalDistance = 2;
};

engine::Prefab EnemySpikePrefab(EnemySpikeValues values);

engine::GameObject* BuildEnemySpike(const AuthoredObject& obj);

}  // namespace game
