#pragma once
// The body's spring: while the player steers, the pelvis leans against the change of
// speed; after letting go it swings back and forth with a shrinking amplitude, and once
// the swing is small enough the body eases upright again.
#include "game/player/quolt_player_component.h"

namespace game {

class PlayerSpring : public QuoltPlayerComponent {
 public:
  // One frame of the spring; the controller calls it every frame while the figure lives.
  void UpdatePlayerSpring();

  // Read-outs (tests, tools).
  float SpringValue() const { return springValue; }
  bool ForceIsRight() const { return forceIsRight; }
  float SpringTriggerValue() const { return springTriggerValue; }

 private:
  float springValue = 0;
  bool forceIsRight = false;
  float springTriggerValue = 0;
};

}  // namespace game
