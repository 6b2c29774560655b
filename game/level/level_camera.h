#pragma once
// Points the level's follow camera at an object (a thin seam over the engine's
// follow camera, so the level runtime does not depend on how it is drawn).
#include "engine/render/drawable.h"

namespace engine {
class FollowCamera;
class GameObject;
}  // namespace engine

namespace game {

void FollowLevelCamera(engine::FollowCamera* camera, engine::GameObject* target);

// The world box of what a figure draws (its sprites at their drawn poses),
// false when it draws nothing.
bool DrawnFigureBounds(const engine::GameObject& figure, engine::Bounds2& out);

}  // namespace game
