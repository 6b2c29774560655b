/*
 * Binds the object to the current level controller and subscribes it to the broadcasts; without a
 * controller it only logs a warning.
 */
#include "game/level/quolt_object.h"

#include "engine/log.h"
#include "engine/scene/game_object.h"
#include "game/level/quolt_level.h"

namespace game {

void QuoltObject::FindLevelReference() {
  mainGameController = QuoltLevel::instance();
  if (QuoltLevel* level = mainGameController.get())
    level->AddObjectToManager(this);
  else
    engine::Log::Warning("'" + gameObject().name + "' is a level object in a scene without a level controller");
}

}  // namespace game
