#pragma once
// Points the level's follow camera at an object (a thin seam over the engine's
// follow camera, so the level runtime does not depend on how it is drawn).
namespace engine {
class FollowCamera;
class GameObject;
}  // namespace engine

namespace game {

void FollowLevelCamera(engine::FollowCamera* camera, engine::GameObject* target);

}  // namespace game
