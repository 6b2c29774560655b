#include "game/player/player_spring.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/player/quolt_player_controller.h"

namespace game {

namespace {

// Normalised linear blend of a rotation about z toward upright (identity), weight t:
// the rotations as unit quaternions (0, 0, sin a/2, cos a/2) and (0, 0, 0, 1).
float BlendTowardUpright(float degrees, float t) {
  const float half = degrees * engine::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  float c = std::cos(half);
  if (c < 0) {  // the short way round
    s = -s;
    c = -c;
  }
  const float z = (1.0f - t) * s;
  const float w = (1.0f - t) * c + t;
  return 2.0f * std::atan2(z, w) * engine::kRad2Deg;
}

}  // namespace

void PlayerSpring::UpdatePlayerSpring() {
  QuoltPlayerController* controller = Player_MainController();
  if (!controller) return;
  engine::GameObject* pelvis = controller->PelvisBone();
  if (!controller->Player_isActive()) {
    if (pelvis) pelvis->transform().SetRotation(0);
    return;
  }

  const QuoltPlayerData::SpringValue p = GetSizedBasedSpringValue();
  const float dt = engine::Time::deltaTime();

  // The tilt of this frame uses the deflection from before the update.
  float angle = springValue * p.rotMultiplier;
  if (!controller->Player_isGrounded()) angle *= 0.5f;

  if (std::fabs(springTriggerValue) > p.springTolerance) {
    springValue = std::clamp(springValue + dt * p.springForce * (forceIsRight ? 1.0f : -1.0f), -1.0f, 1.0f);
    // A positive angle tilts the top toward +x: clockwise, a negative rotation about z.
    if (pelvis) pelvis->transform().SetRotation(-angle);
  } else {
    if (pelvis) {
      const float current = pelvis->transform().rotation();
      pelvis->transform().SetRotation(BlendTowardUpright(current, std::clamp(dt, 0.0f, 1.0f)));
    }
    springValue = 0;
  }

  if (controller->Player_isMoving()) {
    const float speedX = controller->Player_currentSpeed().x;
    forceIsRight = speedX < 0;
    if (speedX != 0) springTriggerValue = forceIsRight ? 1.0f : -1.0f;
  } else if (std::fabs(springTriggerValue) > p.springTolerance) {
    if (forceIsRight && springValue >= springTriggerValue) {
      forceIsRight = false;
      springTriggerValue = -(std::fabs(springTriggerValue) * p.springBounciness);
    } else if (!forceIsRight && springValue <= springTriggerValue) {
      forceIsRight = true;
      springTriggerValue = std::fabs(springTriggerValue) * p.springBounciness;
    }
  }
}

}  // namespace game
