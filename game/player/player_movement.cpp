/*
 * Turns a move value and a jump flag into changes of the rigidbody, one physics step at a time,
 * and runs two timed effects beside it. UpdateMovingValues probes for walls, then either walks or
 * jumps; a jump starts the fade that lowers airLimiterValue, which later walking steps in the air
 * multiply into their target speed. The landing routine holds onPelvisAnim while it dips the
 * pelvis, and during that time a jump request is handled as walking. Nothing moves until
 * RestoreMove has set _canMove.
 */
#include "game/player/player_movement.h"

#include <algorithm>

#include "engine/core/smooth_damp.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "game/core/data_assets.h"
#include "game/level/quolt_level.h"
#include "game/player/damage_detector.h"
#include "game/player/player_collision.h"
#include "game/player/player_face.h"
#include "game/player/player_size.h"
#include "game/player/player_sound.h"
#include "game/player/quolt_player_controller.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using PlayerSoundsEnum = QuoltPlayerData::PlayerSoundsEnum;

void PlayerMovement::UpdateMovingValues(float move, bool jump) {
  // 1.
  if (!_canMove) return;
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  engine::Rigidbody2D* body = c->Component_Rigidbody();
  if (!body) return;
  const Figure& f = FigureData();

  // 2.
  const Vec3 p = c->PlayerPos();
  const float h = GetSizeBasedPlayerValue(f.figureAbsoluteHeight);
  const Vec2 d = c->Player_isFacingRight() ? Vec2{1, 0} : Vec2{-1, 0};
  const Vec2 middle = p.xy() + Vec2{0, h * 0.5f};
  const float wallDistance = GetSizeBasedPlayerValue(f.figureWallRayDistance);
  const std::uint32_t mask = QuoltLevel::LevelOnlyGroundLayerMask();

  // 3. wall box: whatever already overlaps a thin box ahead of the figure's middle
  const Vec2 boxSize{0.1f, GetSizeBasedPlayerValue(f.wallBoxCollliderValue)};
  const bool boxHit = engine::Physics2D::BoxCastAny(middle + d * wallDistance, boxSize, 0.0f, d, 0.0f, mask);
  // 4. wall line, just above the feet: from q to q + d * reach (a ray along the unit facing).
  // Asked only when the box found nothing (the box's query already synced the bodies).
  const Vec2 q = p.xy() + Vec2{0, h * 0.0625f};
  auto lineHit = [&] { return engine::Physics2D::RaycastAny(q, d, wallDistance, mask); };

  // 5.
  float tx = GetSizeBasedPlayerValue(f.figureSpeed) * move;
  // The factor keeps its last value between jumps, so once a fade has finished, a fall from a
  // ledge steers with 0.2 of the speed.
  if (!c->Player_isGrounded()) tx *= airLimiterValue;
  const Vec2 velocity = body->velocity();

  if (!jump || onPelvisAnim) {
    // 6.1
    const DamageDetector* detector = c->Component_DamageDetector();
    const bool bodyTouches = detector && detector->BonesHaveCollision();
    // The ray is last in the chain, so it is cast only when the box and the body are both clear.
    // When blocked, neither the velocity nor currentSpeed is written.
    if (!boxHit && !bodyTouches && !lineHit()) {
      if (PlayerFace* face = c->C_PlayerFace()) face->SetLookDirectionForced(c->Player_isFacingRight());
      // The vertical speed is both start and target, so only x is smoothed. currentSpeed is the
      // smoothing's own rate of change and has to carry over from step to step.
      const Vec3 next = engine::SmoothDamp(Vec3{velocity.x, velocity.y, 0}, Vec3{tx, velocity.y, 0}, currentSpeed,
                                           moveSmoothValue, engine::Time::fixedDeltaTime());
      body->SetVelocity(next.xy());
      c->SetPlayer_currentSpeed(currentSpeed);
    }
    // 6.2
    if ((move > 0 && !c->Player_isFacingRight()) || (move < 0 && c->Player_isFacingRight())) c->FlipFacingDirection();
    // The turn above comes after the probes and also happens when blocked, so a figure pressed
    // against a wall can face away and probe the free side in the next step.
    return;
  }

  // 7.
  if (!canJump || !c->Player_isGrounded()) return;
  // The cooldown starts before the force is added, so a request in the next step cannot push a
  // second time while the figure still counts as grounded.
  DesactivateJump();
  if (PlayerSound* sound = c->Component_Sound()) sound->PlayPlayerSoundByID(PlayerSoundsEnum::jump, 1.0f);
  SetSmoothLimiterTiming(2.0f);
  if (PlayerCollision* collision = c->Component_PlayerCollision()) collision->DesactivateDetectCollision();
  body->AddForce({0, GetSizeBasedPlayerValue(f.jumpForce)}, engine::ForceMode2D::Force);
}

// Clears the smoothing state and closes the gate; the rigidbody keeps its velocity.
void PlayerMovement::CancelAnySpeed() {
  currentSpeed = Vec3{};
  _canMove = false;
}

void PlayerMovement::DesactivateJump() {
  canJump = false;
  Invoke("RestoreJump", jumpCooldown, [this] { RestoreJump(); });
}

void PlayerMovement::SetSmoothLimiterTiming(float smoothTime) {
  // Two fades at once would both write airLimiterValue, so the old one ends first.
  StopCoroutine(smothingJumpRutine);
  smothingJumpRutine = StartCoroutine(SmothingJumpRutineEnumerator(smoothTime));
}

engine::Routine PlayerMovement::SmothingJumpRutineEnumerator(float duration) {
  float journey = 0;
  while (journey <= duration) {
    journey += engine::Time::deltaTime();
    // Over 2 s the factor runs from 1 to 0.2 and is 0.6 after 1 s. The division needs a duration
    // above zero.
    airLimiterValue = engine::mathf::Lerp(1.0f, minValueForOnAirMovement, std::clamp(journey / duration, 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }
}

void PlayerMovement::PlayerLandedMethod() {
  engine::Log::Info("Land");
  // A landing during a dip is ignored, so the dip neither restarts nor repeats its sounds.
  if (onPelvisAnim) return;
  QuoltPlayerController* c = Player_MainController();
  StopCoroutine(pelvisMoveRutine);
  const Figure* figure = c ? c->Data_Figure() : nullptr;
  pelvisMoveRutine = StartCoroutine(LandRutineEnumerator(GetSizeBasedPlayerValue(FigureData().landDelayDuration),
                                                         figure ? &figure->landCurve : nullptr));
}

// curveRef points into the figure's data without owning it, so that data has to outlive the
// routine. A null curve leaves the pelvis at rest.
engine::Routine PlayerMovement::LandRutineEnumerator(float duration, const Curve* curveRef) {
  onPelvisAnim = true;
  QuoltPlayerController* c = Player_MainController();
  if (c) {
    if (engine::ParticleSystem* smoke = c->Particle_smokeGround()) smoke->Play();
    const float s = static_cast<float>(IntegerPlayerScale());
    if (PlayerSound* sound = c->Component_Sound()) {
      // The two volumes cross over with size: scale 1 plays hard at 0.25 and soft at 0.75.
      sound->PlayPlayerSoundByID(PlayerSoundsEnum::landHard, RemapValue(s, 0, 4, 0, 1));
      sound->PlayPlayerSoundByID(PlayerSoundsEnum::landSoft, RemapValue(s, 0, 4, 1, 0));
    }
  }
  float journey = 0;
  while (journey <= duration) {
    journey += engine::Time::deltaTime();
    const float t = duration > 0 ? std::clamp(journey / duration, 0.0f, 1.0f) : 1.0f;
    const float a = curveRef ? curveRef->Evaluate(t) : 0.0f;
    c = Player_MainController();
    // The offset is measured from the rest position and does not add up over frames. Curve value 1
    // and height 2 lower the pelvis by 0.8.
    if (PlayerSize* size = c ? c->Component_PlayerSize() : nullptr)
      size->AddValueToPelvisPosition(-a * GetSizeBasedPlayerValue(FigureData().figureHeight) *
                                     pelvisDistanceMultiplierOnLand);
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForEndOfFrame{};
  onPelvisAnim = false;
}

}  // namespace game
