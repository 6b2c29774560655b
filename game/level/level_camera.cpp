#include "game/level/level_camera.h"

namespace game {

void FollowLevelCamera(engine::FollowCamera* camera, engine::GameObject* target) {
  // Connected to the engine's follow camera once it is available on this branch.
  (void)camera;
  (void)target;
}

}  // namespace game
