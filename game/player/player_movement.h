#pragma once
// Walks, steers and jumps the figure. Walking smooths the horizontal velocity
// toward a sized target speed unless a wall ahead or the body touching "Ground"
// blocks it; a jump is one upward force (continuous-force mode, one physics
// step) followed by a 2 s fade of the steering power in the air. Landing dips
// the pelvis and plays the landing sounds.
#include "engine/core/math.h"
#include "engine/time/routine.h"
#include "game/player/quolt_player_component.h"

namespace game {

struct Curve;

class PlayerMovement : public QuoltPlayerComponent {
 public:
  static constexpr float jumpCooldown = 0.5f;
  static constexpr float moveSmoothValue = 0.1f;
  static constexpr float minValueForOnAirMovement = 0.2f;
  static constexpr float pelvisDistanceMultiplierOnLand = 0.4f;

  // One physics step of walking or jumping (from the input component).
  void UpdateMovingValues(float move, bool jump);
  void CancelAnySpeed();
  void RestoreMove() { _canMove = true; }
  void DesactivateJump();
  // The landing notification's handler: starts the landing routine.
  void PlayerLandedMethod();

  // Read-outs (tests, tools).
  engine::Vec3 CurrentSpeed() const { return currentSpeed; }
  bool OnPelvisAnim() const { return onPelvisAnim; }
  float AirLimiterValue() const { return airLimiterValue; }
  bool CanJump() const { return canJump; }
  bool CanMove() const { return _canMove; }

 private:
  void RestoreJump() { canJump = true; }
  void SetSmoothLimiterTiming(float smoothTime);
  engine::Routine SmothingJumpRutineEnumerator(float duration);
  engine::Routine LandRutineEnumerator(float duration, const Curve* curveRef);

  engine::Vec3 currentSpeed{};
  bool onPelvisAnim = false;
  engine::RoutineHandle smothingJumpRutine;
  engine::RoutineHandle pelvisMoveRutine;
  float airLimiterValue = 0;
  bool canJump = true;
  bool _canMove = false;
};

}  // namespace game
