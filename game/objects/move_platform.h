#pragma once
// Moving platforms and spring platforms.
//
// MovePlatform carries its platform body (a child) back and forth along its local x or y
// axis with a pause at each end; a figure standing on the body rides along because its
// platform test parents it to the body's object. SpringPlatform throws a figure that
// lands on it upward; a ramp on each side lets a walking figure go up onto it and down off
// it. Neither registers with the level.
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"
#include "game/level/quolt_object.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class MovePlatform : public QuoltObject {
 public:
  enum class MovePlatformClass { isVertical = 0, isHorizontal = 1 };

  MovePlatformClass moveClass = MovePlatformClass::isHorizontal;
  engine::Handle<engine::GameObject> platformObject;
  engine::Handle<engine::GameObject> platformIcon;
  float moveSpeed = 0;
  float timeStatic = 0;
  float verticalDistance = 0;
  float horizontalDistance = 0;
  float moveGap = 0;
  engine::RoutineHandle platformMoveRutine;
  bool activePlatform = false;

  // Where the authored start point puts the body: moveGap × the travel length along the
  // axis, 0 on the other axes (what the level editor does when these values change).
  engine::Vec3 GapPosition() const;

 protected:
  void Start() override;

 private:
  void SetBoxMoveStatus(bool isVertical);
  engine::Routine MoveEnumerator(bool isVertical);
};

class SpringPlatform : public QuoltObject {
 public:
  engine::Handle<engine::Animator> animator;
  float springForce = 300;
  float collisionMagnitudeTolerance = 1;
  // The side ramps (objects with an edge collider and its look). When the level starts, a
  // ramp with no floor under its foot, or with a wall across it, is put away: that side of
  // the spring stays upright, as where it stands against a cliff or at a ledge's end.
  engine::Handle<engine::GameObject> rampLeft, rampRight;

 protected:
  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void TriggerAnimation();
};

}  // namespace game
