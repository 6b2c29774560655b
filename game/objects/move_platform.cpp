/*
 * Drives a platform that shuttles along one axis and a spring that throws figures upward. The
 * platform's coroutine moves a separate body object in local coordinates between 0 and the
 * authored distance, resting at both ends. The spring first switches off ramps that do not fit the
 * ground around it, then reacts to collisions alone: a fast enough landing by a figure plays the
 * animation and sound and adds the force.
 */
#include "game/objects/move_platform.h"

#include <cmath>
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/game_elements.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"

namespace game {

using engine::Vec3;

// ---- moving platform -----------------------------------------------------------------------

Vec3 MovePlatform::GapPosition() const {
  // The offset lies on the travel axis only: a moveGap of 0.5 with a horizontalDistance of 4 gives
  // (2, 0, 0).
  if (moveClass == MovePlatformClass::isVertical) return {0, moveGap * verticalDistance, 0};
  return {moveGap * horizontalDistance, 0, 0};
}

void MovePlatform::Start() { SetBoxMoveStatus(moveClass == MovePlatformClass::isVertical); }

void MovePlatform::SetBoxMoveStatus(bool isVertical) {
  // Set before the routine starts, since its outer loop runs only while this is true. Stopping the
  // earlier routine keeps two of them from moving the same body.
  activePlatform = true;
  StopCoroutine(platformMoveRutine);
  platformMoveRutine = StartCoroutine(MoveEnumerator(isVertical));
}

engine::Routine MovePlatform::MoveEnumerator(bool isVertical) {
  const Vec3 axis = isVertical ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  auto coordinate = [isVertical](const engine::GameObject& body) {
    const Vec3 p = body.transform().localPosition();
    return isVertical ? p.y : p.x;
  };
  // Capturing axis by reference works because both live in the coroutine's frame, which lasts
  // across the waits.
  auto move = [&axis, this](engine::GameObject& body, float sign) {
    body.transform().SetLocalPosition(body.transform().localPosition() +
                                      axis * (sign * moveSpeed * engine::Time::deltaTime()));
  };
  // The flag is tested once per round trip, so clearing it lets the current trip finish, rests
  // included. The distance is read again here, so a changed value counts from the next trip.
  while (activePlatform) {
    const float distance = isVertical ? verticalDistance : horizontalDistance;
    // Outbound: the test comes before each move, so the body ends a little beyond the end.
    while (engine::GameObject* body = platformObject.get()) {
      // With distance 4 and steps of 0.25, the body at exactly 4 still moves and stops at 4.25; on
      // the way back it likewise ends at -0.25.
      if (!(coordinate(*body) <= distance)) break;
      move(*body, 1);
      co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{timeStatic};
    while (engine::GameObject* body = platformObject.get()) {
      if (!(coordinate(*body) >= 0)) break;
      move(*body, -1);
      co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{timeStatic};
  }
}

// ---- spring platform -----------------------------------------------------------------------

void SpringPlatform::Start() {
  const std::uint32_t ground = QuoltLevel::LevelOnlyGroundLayerMask();
  if (ground == 0) return;  // no level masks: nothing to look for
  const engine::BoxCollider2D* box = GetComponent<engine::BoxCollider2D>();
  if (!box) return;
  const engine::Bounds2D b = box->bounds();
  for (engine::GameObject* ramp : {rampLeft.get(), rampRight.get()}) {
    if (!ramp) continue;
    const engine::EdgeCollider2D* edge = ramp->GetComponent<engine::EdgeCollider2D>();
    if (!edge) continue;
    const engine::Bounds2D r = edge->bounds();
    // The side comes from the positions, not from which handle holds the ramp, so swapped ramps
    // are still tested outward.
    const bool left = r.center.x < b.center.x;
    const float foot = left ? r.min().x : r.max().x;
    const float side = left ? b.min().x : b.max().x;
    const engine::Vec2 out{left ? -1.0f : 1.0f, 0};
    const float low = b.min().y;
    // Floor under the foot (a little in from its tip), and no wall from the spring's side to it.
    const float in = 0.05f;
    // For a right ramp with its foot at x 7, a spring side at x 6 and low 0, this ray runs down
    // from (6.95, 0.05) to y -0.1, and the wall ray goes right from (5.98, 0.1) to x 6.98.
    const bool floor =
        static_cast<bool>(engine::Physics2D::Raycast({foot - out.x * in, low + 0.05f}, {0, -1}, 0.15f, ground));
    const bool wall = static_cast<bool>(
        engine::Physics2D::Raycast({side - out.x * 0.02f, low + 0.1f}, out, std::fabs(foot - side), ground));
    if (!floor || wall) ramp->SetActive(false);
  }
}

void SpringPlatform::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // 1. only a landing that comes down faster than the tolerance
  if (!(collision.relativeVelocity.y < -collisionMagnitudeTolerance)) return;
  // 2. only figures
  engine::GameObject* other = collision.gameObject.get();
  if (!other || !other->CompareTag("Player")) return;
  // 3.
  TriggerAnimation();
  // 4. an ordinary force, on top of the figure's velocity
  engine::Rigidbody2D* body = collision.rigidbody.get();
  // Falls back to the figure's own rigid body when the collision names none; without either, the
  // spring still animates but pushes nothing.
  if (!body) body = other->GetComponent<engine::Rigidbody2D>();
  if (body) body->AddForce({0, springForce}, engine::ForceMode2D::Force);
}

void SpringPlatform::TriggerAnimation() {
  if (engine::Animator* a = animator.get()) a->SetTrigger("Spring");
  PlayLevelClip(GameElements::ObjSfx()->objSpring_Activate, "objSpring_Activate");
}

}  // namespace game
