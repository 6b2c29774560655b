#pragma once
// The level's HUD, built in code from the engine's UI widgets: a screen canvas with the coin
// counter (top left) with the active color's badge beside it (levels with colors only), the timer (top centre), the
// pause button (top right), the on-screen joystick (bottom left), the jump, grow, shrink and change buttons (bottom
// right), the pause panel and the completion panel (both hidden). Every level scene gets one; the level controller
// reaches it as its `hudCanvas`.
#include "engine/scene/transform.h"
#include "game/ui/hud_manager.h"

namespace game {

// Unlock levels of the on-screen buttons: a button is introduced when a level with a greater
// number starts. Before that, the level that needs it introduces it through a sign linked to
// it (content/levels/README.md): jump in Level_1, shrink and grow in Level_3, change figure
// in Level_6.
struct HudButtonUnlocks {
  int jump = 1;
  int grow = 3;
  int shrink = 3;
  int change = 6;
};

// Builds the HUD under `parent` (nullptr: a root object) and answers its manager.
Hud_Manager* BuildLevelHud(engine::Transform* parent, const HudButtonUnlocks& unlocks = {});

}  // namespace game
