#pragma once
// The level's HUD, built in code from the engine's UI widgets: a screen canvas with the coin
// counter (top left), the timer (top centre), the pause button (top right), the on-screen
// joystick (bottom left), the jump, grow, shrink and change buttons (bottom right), the pause
// panel and the completion panel (both hidden). Every level scene gets one; the level
// controller reaches it as its `hudCanvas`.
#include "engine/scene/transform.h"
#include "game/ui/hud_manager.h"

namespace game {


// Unlock levels of the on-screen buttons: a button is introduced when a level with a greater
// number starts (jump and change from level 1 on, grow and shrink from level 2 on).
struct HudButtonUnlocks {
  int jump = 0;
  int grow = 1;
  int shrink = 1;
  int change = 0;
};

// Builds the HUD under `parent` (nullptr: a root object) and answers its manager.
Hud_Manager* BuildLevelHud(engine::Transform* parent, const HudButtonUnlocks& unlocks = {});

}  // namespace game
