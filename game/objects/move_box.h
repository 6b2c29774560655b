#pragma once
// The two moving boxes of the levels.
//
// MoveBox_Down: a spiked crusher. The object stays at its rest position and watches the
// space below it for a figure; on seeing one it gives an alert, its box body (a child)
// drops onto the ground (layer 9), rests, and climbs back.
// MoveBox_Up: lifts by a whole number of units while a figure (layer 10) stands on top of
// it and sinks back when it is left; the box object itself moves.
// Neither registers with the level: pause, colors and interact leave them running.
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"
#include "game/level/quolt_object.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class MoveBox_Down : public QuoltObject {
 public:
  // The only layer the ground cast looks at; the box body itself must not be on it.
  static constexpr engine::LayerMask kGroundMask = 1u << 9;

  float alertTime = 0.5f;
  float fallSpeed = 12;
  float fallDistance = 10;
  float restoreSpeed = 2;
  float staticTime = 1;
  engine::Handle<engine::GameObject> boxTransform;
  engine::Handle<engine::ParticleSystem> smokeParticle;
  float sizeMultiplier = 1;
  engine::RoutineHandle fallRutine;
  engine::Handle<engine::Animator> animComponent;
  std::string animTriggerLand = "Land";
  std::string animTriggerAlert = "Alert";
  bool boxIsFalling = false;

  // Where the box body must stop: the centre of a circle of 0.5 × size cast down from the
  // rest position when it meets layer 9, else the body's current position.
  engine::Vec3 GetGroundRaycastPosition();
  void TriggerBoxFalling();

  bool BoxIsFalling() const { return boxIsFalling; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine FallEnumerator();
};

class MoveBox_Up : public QuoltObject {
 public:
  // The only layer felt on top: the figures.
  static constexpr engine::LayerMask kPlayerMask = 1u << 10;

  unsigned upDistance = 2;
  float moveDuration = 1;
  engine::Vec3 initialPosition{};
  engine::RoutineHandle boxMoveRutine;
  bool isMovingUp = false;
  bool isMovingDown = false;
  engine::Handle<engine::GameObject> objectTranform;
  float sizeMultiplier = 1;
  bool havePlayerInTop = false;

  // The raised position: initialPosition (the current position while that is exactly
  // zero) plus upDistance straight up.
  engine::Vec3 IdlePosition() const;

  void SetBoxMoveStatus(bool isMovingUp);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine BoxMoevEnumerator(std::array<engine::Vec3, 2> positions, float duration);
};

}  // namespace game
