#pragma once
// The moving platform and the spring platform as scene objects.
//
// "MovePlatform" (rectangle: the platform at the start of its travel): a plank on the
// platform layer (11), child "Platform" of the object, moved along the object's local x
// ("isHorizontal") or y ("isVertical") between 0 and the travel length; a faint rail shows
// the path. Properties: moveClass (isVertical | isHorizontal, or 0 | 1), moveSpeed,
// timeStatic, verticalDistance, horizontalDistance, moveGap (start point as a fraction of
// the travel length).
//
// "SpringPlatform" (rectangle: the spring's base; default 1 × 0.5): a coil under a pad;
// a figure landing on it faster than the tolerance is thrown up, and "Spring" squashes the
// pad. A smooth ramp on each side, twice the height long (outside the rectangle), lets a
// walking figure up onto it and down off it; the ramps never fire the spring. Properties: springForce (300), collisionMagnitudeTolerance (1).
#include <string>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "game/objects/move_platform.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct MovePlatformValues {
  std::string name = "MovePlatform";
  engine::Vec2 size{2, 0.4f};
  MovePlatform::MovePlatformClass moveClass = MovePlatform::MovePlatformClass::isHorizontal;
  float moveSpeed = 2;
  float timeStatic = 1;
  float verticalDistance = 3;
  float horizontalDistance = 3;
  float moveGap = 0;
};

struct SpringPlatformValues {
  std::string name = "SpringPlatform";
  engine::Vec2 size{1, 0.5f};
  float springForce = 300;
  float collisionMagnitudeTolerance = 1;
  bool withAnimator = true;
};

engine::Prefab MovePlatformPrefab(MovePlatformValues values = {});
engine::Prefab SpringPlatformPrefab(SpringPlatformValues values = {});

engine::GameObject* BuildMovePlatform(const AuthoredObject& obj);
engine::GameObject* BuildSpringPlatform(const AuthoredObject& obj);

}  // namespace game
