/*
 * Changes the figure's body scale one notch at a time and fits pelvis, collider and animation to
 * it. IncreaseSize and DecreaseSize store the new scale first, because ApplyTransformation and
 * ApplyGeometry read their sizes from it. Every attempt made through them, refused or not, ends in
 * HabilityRestoreAndMoreRutine, which locks canChangeSizeHability, shrinks the figure again if it
 * does not fit, and unlocks after a wait. ForceSize goes round that lock and its effects.
 */
#include "game/player/player_size.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/data_assets.h"
#include "game/player/damage_detector.h"
#include "game/player/player_collision.h"
#include "game/player/player_sound.h"
#include "game/player/quolt_player_controller.h"

namespace game {

using engine::Vec3;
using PlayerSoundsEnum = QuoltPlayerData::PlayerSoundsEnum;

void PlayerSize::IncreaseSize() {
  if (!canChangeSizeHability) return;
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  const int s = IntegerPlayerScale();
  c->SetCurrentBodyScale(static_cast<BodyScales>(s < QuoltPlayerData::maxScaleInteger ? s + 1 : s));
  // The flag comes from the scale before the change: at the maximum the scale stays as it was and
  // the attempt takes the refused path.
  ApplyTransformation(true, s < QuoltPlayerData::maxScaleInteger);
}

void PlayerSize::DecreaseSize() {
  if (!canChangeSizeHability) return;
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  const int s = IntegerPlayerScale();
  c->SetCurrentBodyScale(static_cast<BodyScales>(s > 0 ? s - 1 : s));
  // At scale 0 there is nothing smaller, so the attempt is refused in the same way.
  ApplyTransformation(false, s > 0);
}

void PlayerSize::ApplyGeometry() {
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  const Figure& f = FigureData();
  // Kept as the rest position that AddValueToPelvisPosition measures its offsets from.
  currentPelvisPosition = Vec3{0, GetSizeBasedPlayerValue(f.figureHeight), 0};
  if (engine::GameObject* pelvis = c->PelvisBone()) {
    pelvis->transform().SetLocalPosition(currentPelvisPosition);
    const float size = GetSizeBasedPlayerValue(f.figureSize);
    pelvis->transform().SetLocalScale({size, size, size});
  }
  if (engine::CircleCollider2D* circle = c->Component_Collider()) {
    const float r = GetSizeBasedPlayerValue(f.collisionRadius);
    circle->SetRadius(r);
    // Lifting the centre by the radius keeps the circle's lowest point at the figure's origin:
    // radius 0.5 puts the centre at 0.5. A size change therefore grows upward and not into the
    // floor.
    circle->SetOffset({0, r});
  }
}

void PlayerSize::ApplyTransformation(bool isBigger, bool validTransformation) {
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  // Only one restore routine may control the lock; an older one left running could unlock too
  // early.
  StopCoroutine(habilityRestoreRUtinee);
  engine::Animator* animator = c->Component_Animator();
  PlayerSound* sound = c->Component_Sound();
  engine::CameraShakeSource* shake = c->Component_ImpulseSource();
  float lockTime = 0;
  if (validTransformation) {
    ApplyGeometry();
    if (PlayerCollision* collision = c->Component_PlayerCollision()) collision->DesactivateDetectCollision();
    if (engine::Rigidbody2D* body = c->Component_Rigidbody())
      body->AddForce({0, GetSizeBasedPlayerValue(FigureData().changeForce)}, engine::ForceMode2D::Force);
    if (animator) {
      animator->SetTrigger(isBigger ? "Grow" : "Shrink");
      animator->SetFloat("BlendValue", static_cast<float>(IntegerPlayerScale()));
    }
    if (sound) sound->PlayPlayerSoundByID(isBigger ? PlayerSoundsEnum::grow : PlayerSoundsEnum::shrink, 1.0f);
    if (engine::ParticleSystem* particles = c->Particle_change()) particles->Play();
    if (shake) shake->GenerateImpulse(Vec3{0.5f, 0.5f, 0.5f});
    lockTime = timeAfterRestoreHability;
  } else {
    if (animator) animator->SetTrigger("Huge");
    if (sound) sound->PlayPlayerSoundByID(PlayerSoundsEnum::Alert, 1.0f);
    // A refused growth shakes in proportion to the scale, while a refused shrink happens at scale
    // 0 and gives a zero impulse.
    const float k = 0.4f * static_cast<float>(IntegerPlayerScale());
    if (shake) shake->GenerateImpulse(Vec3{k, k, k});
    lockTime = punishTimeForExtraSize;
  }
  // Also started after a refusal, so the contact check runs then too and can shrink a figure that
  // touches something.
  habilityRestoreRUtinee = StartCoroutine(HabilityRestoreAndMoreRutine(lockTime));
}

engine::Routine PlayerSize::HabilityRestoreAndMoreRutine(float time) {
  canChangeSizeHability = false;
  // The body contacts only change in a physics step: the check waits for the end
  // of the first frame in which a step has run on the new shape (the step this
  // call came from, when it came from one), so a frame without a step does not
  // read the contacts of the old size and shrink the figure once more.
  const std::uint64_t stepNeeded = engine::Time::fixedStepCount() + (engine::Time::inFixedTimeStep() ? 0 : 1);
  // Called between steps at count 100, this waits for count 101; called from inside step 100, the
  // end of the current frame is enough.
  do {
    co_await engine::WaitForEndOfFrame{};
  } while (engine::Time::fixedStepCount() < stepNeeded);
  QuoltPlayerController* c = Player_MainController();
  const DamageDetector* detector = c ? c->Component_DamageDetector() : nullptr;
  // Each shrink starts a new routine that checks again, so a figure stuck at scale 3 goes to 2,
  // then 1, until it is free or reaches 0. The lower limit keeps scale 0 from ending in a refused
  // attempt.
  if (detector && detector->BonesHaveCollision() && IntegerPlayerScale() >= 1) {
    if (PlayerSound* sound = c->Component_Sound()) sound->PlayPlayerSoundByID(PlayerSoundsEnum::dead, 1.0f);
    // DecreaseSize returns at once while the lock is on, so it is lifted just before the call.
    canChangeSizeHability = true;
    DecreaseSize();  // starts a new restore sequence, which stops this one
    co_return;
  }
  co_await engine::WaitForSeconds{time};
  canChangeSizeHability = true;
}

// Sets a scale without force, sound, trigger or lock, and does not stop a restore routine already
// running. The scale is not range-checked, so the caller has to pass a valid one.
void PlayerSize::ForceSize(BodyScales newScale) {
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  c->SetCurrentBodyScale(newScale);
  ApplyGeometry();
  if (engine::Animator* animator = c->Component_Animator())
    animator->SetFloat("BlendValue", static_cast<float>(static_cast<int>(newScale)));
}

// Replaces the last offset instead of adding to it; passing 0 puts the pelvis back at rest.
void PlayerSize::AddValueToPelvisPosition(float extraPosition) {
  QuoltPlayerController* c = Player_MainController();
  if (engine::GameObject* pelvis = c ? c->PelvisBone() : nullptr)
    pelvis->transform().SetLocalPosition(currentPelvisPosition + Vec3{0, extraPosition, 0});
}

void PlayerSize::Update() {
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  engine::Animator* animator = c->Component_Animator();
  if (!animator) return;
  // Set when it changes only: an unchanged value plays nothing, and the animator would keep
  // a record of every frame's call. Read again only after the animator recorded some change.
  const bool grounded = c->Player_isGrounded();
  // Skips the frame only if the animator, its change count and the grounded state all match the
  // last look; a replaced animator or a change made elsewhere forces a new comparison.
  if (animator == groundedAnimator_.get() && animator->changeCount() == groundedSeen_ && grounded == groundedSet_)
    return;
  if (!animator->HasParameter("Grounded") || animator->GetBool("Grounded") != grounded)
    animator->SetBool("Grounded", grounded);
  groundedAnimator_ = animator;
  // Read after SetBool, so this method's own write is not taken for a foreign change in the next
  // frame.
  groundedSeen_ = animator->changeCount();
  groundedSet_ = grounded;
}

}  // namespace game
