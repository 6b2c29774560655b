#pragma once
// The coin as a scene object: a faceted gem floating at the object's point with
// its value written on it, a round trigger and a sparkle burst for collection.
// Level-file class "Coin" (point or rectangle, placed by its centre); properties
// coinValue (int, default 1), layer (default 14 "Trigger").
#include <string>

#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct CoinValues {
  std::string name = "Coin";
  int coinValue = 1;
  float radius = 0.35f;
  int layer = 14;
};

engine::Prefab CoinPrefab(CoinValues values = {});
engine::GameObject* BuildCoin(const AuthoredObject& obj);

}  // namespace game
