#include "game/level/level_camera.h"

#include "engine/render/camera.h"

namespace game {

void FollowLevelCamera(engine::FollowCamera* camera, engine::GameObject* target) {
  if (camera) camera->SetTarget(target);
}

}  // namespace game
