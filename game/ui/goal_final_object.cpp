/*
 * Turns the first touch by an object tagged "Player" into one completion call on the level's HUD,
 * and hides the goal.
 */
#include "game/ui/goal_final_object.h"

#include "engine/log.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/game_object.h"
#include "game/core/game_elements.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"

namespace game {

void FinalObject::OnCollisionEnter2D(const engine::Collision2D& collision) { Touched(collision.gameObject.get()); }

void FinalObject::Touched(engine::GameObject* other) {
  if (!other || other->tag != "Player") return;
  // The flag is raised before the HUD is called and is not lowered here, so further collisions
  // cannot record the level twice.
  if (!iscompleted) {
    iscompleted = true;
    PlayLevelClip(GameElements::ObjSfx()->obj_Final, "obj_Final");
    if (QuoltLevelHud* hud = QuoltLevel::HudCanvas())
      hud->ShowCompletedHud();
    else
      engine::Log::Warning("FinalObject: the level has no HUD; the completion is not shown or saved");
  }
  gameObject().SetActive(false);
}

}  // namespace game
