/*
 * Runs two kinds of moving box, each driven by polling in Update and moved by a coroutine. The
 * crusher casts downward from its fixed root until a figure is met, then one routine takes the
 * child body through alert, drop, landing and climb, with boxIsFalling holding off new casts
 * meanwhile. The lift casts upward from itself every frame and starts a new glide only when the
 * answer changes.
 */
#include "game/objects/move_box.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/game_elements.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// ---- falling box ---------------------------------------------------------------------------

void MoveBox_Down::Awake() { animComponent = GetComponent<engine::Animator>(); }

void MoveBox_Down::Start() {
  // Written as a negated comparison so that NaN also gets the default, not only zero and negative
  // values.
  if (!(fallDistance > 0)) {
    engine::Log::Warning(
        "La distancia debe tener un valor mayor a 0, para que las cajas con pinchos detecten al jugador, se le "
        "asignará un valor por defecto de 10");
    fallDistance = 10;
  }
}

void MoveBox_Down::Update() {
  if (boxIsFalling || !(fallDistance > 0)) return;
  const Vec2 from = transform().position().xy() + Vec2{0, -0.5f};
  if (engine::Physics2D::CircleCastAny(from, 0.4f * sizeMultiplier, {0, -1}, fallDistance,
                                       QuoltLevel::LevelPlayerLayerMask()))
    TriggerBoxFalling();
}

// Casts from the resting root, not from the falling body, so the result does not depend on how far
// the body has dropped. On a miss the body's own position comes back, which ends the drop loop at
// once.
Vec3 MoveBox_Down::GetGroundRaycastPosition() {
  engine::RaycastHit2D hit = engine::Physics2D::CircleCast(transform().position().xy(), 0.5f * sizeMultiplier, {0, -1},
                                                           engine::kInfinity, kGroundMask);
  if (hit) return {hit.centroid.x, hit.centroid.y, 0};
  engine::GameObject* box = boxTransform.get();
  return box ? box->transform().position() : transform().position();
}

void MoveBox_Down::TriggerBoxFalling() {
  StopCoroutine(fallRutine);
  fallRutine = StartCoroutine(FallEnumerator());
}

engine::Routine MoveBox_Down::FallEnumerator() {
  // 1. alert
  boxIsFalling = true;
  PlayLevelClip(GameElements::ObjSfx()->objThwomp_Alert, "objThwomp_Alert");
  if (engine::Animator* a = animComponent.get()) a->SetTrigger(animTriggerAlert);
  co_await engine::WaitForSeconds{alertTime};
  // 2. drop until the step that reaches or passes the ground height
  Vec3 ground = GetGroundRaycastPosition();
  // The body is fetched again after every frame's wait because it may be gone by then. The ground
  // is measured again too, so the drop follows ground that moves. At speed 12 and 0.02 s a frame,
  // a step is 0.24, the most the body can end below the ground height.
  while (engine::GameObject* box = boxTransform.get()) {
    if (!(box->transform().position().y > ground.y)) break;
    box->transform().Translate({0, -fallSpeed * engine::Time::deltaTime(), 0});
    co_await engine::NextFrame{};
    ground = GetGroundRaycastPosition();
  }
  // 3. landing
  if (engine::ParticleSystem* smoke = smokeParticle.get()) smoke->Play();
  if (engine::Animator* a = animComponent.get()) a->SetTrigger(animTriggerLand);
  PlayLevelClip(GameElements::ObjSfx()->objThwomp_Land, "objThwomp_Land");
  co_await engine::WaitForSeconds{staticTime};
  // 4. climb back to the rest height
  while (engine::GameObject* box = boxTransform.get()) {
    if (!(box->transform().position().y < transform().position().y)) break;
    box->transform().Translate({0, restoreSpeed * engine::Time::deltaTime(), 0});
    co_await engine::NextFrame{};
  }
  // 5.
  boxIsFalling = false;
}

// ---- rising box ----------------------------------------------------------------------------

void MoveBox_Up::Awake() { initialPosition = transform().position(); }

Vec3 MoveBox_Up::IdlePosition() const {
  const Vec3 base = initialPosition == Vec3{} ? transform().position() : initialPosition;
  return base + Vec3{0, static_cast<float>(upDistance), 0};
}

void MoveBox_Up::Update() {
  havePlayerInTop =
      engine::Physics2D::CircleCastAny(transform().position().xy(), 0.5f * sizeMultiplier, {0, 1}, 1, kPlayerMask);
  if (havePlayerInTop) {
    if (!isMovingUp) {
      SetBoxMoveStatus(true);
      isMovingUp = true;
      isMovingDown = false;
    }
    return;
  }
  // Also true on the first frame without a figure, which starts a glide from the rest position to
  // itself.
  if (!isMovingDown) {
    SetBoxMoveStatus(false);
    isMovingUp = false;
    isMovingDown = true;
  }
}

void MoveBox_Up::SetBoxMoveStatus(bool up) {
  StopCoroutine(boxMoveRutine);
  // Starting from the current position avoids a jump when the direction changes midway. The glide
  // still takes the full moveDuration, so a shorter way is covered more slowly.
  std::array<Vec3, 2> positions{transform().position(), up ? IdlePosition() : initialPosition};
  boxMoveRutine = StartCoroutine(BoxMoevEnumerator(positions, moveDuration));
}

engine::Routine MoveBox_Up::BoxMoevEnumerator(std::array<Vec3, 2> positions, float duration) {
  float journey = 0;
  while (!(journey > duration)) {
    journey += engine::Time::deltaTime();
    // The clamp makes the last step land exactly on the target: with duration 1 and frames of 0.4
    // s, t runs 0.4, 0.8, 1. A zero duration goes straight to the target.
    const float t = std::clamp(duration > 0 ? journey / duration : 1.0f, 0.0f, 1.0f);
    transform().SetPosition(Vec3::Lerp(positions[0], positions[1], t));
    co_await engine::NextFrame{};
  }
}

}  // namespace game
