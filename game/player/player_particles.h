#pragma once
// Part of every figure, wired like the other components. The figure's particle
// effects themselves are held by the controller and played where they are used.
#include "game/player/quolt_player_component.h"

namespace game {

class PlayerParticles : public QuoltPlayerComponent {};

}  // namespace game
