/*
 * Drives a figure's face from two independent routines and one drawing step. One routine changes
 * the eye and mouth expressions, the other the look direction; both only store values. Update then
 * calls ApplyFace, which limits the direction, scales pupils and face, and picks the sprites for
 * the current expressions. Each routine has its own handle, and a new one starts only after the
 * old one is stopped.
 */
#include "game/player/player_face.h"

#include <cstring>

#include "engine/random/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace game {

using engine::Vec3;

void PlayerFace::Start() { ChangeLookDirection(); }

void PlayerFace::SetLookDirectionForced(bool isFacingRight) {
  // Longer than the pupils may travel; only the direction matters, since ApplyFace shortens it.
  eyeDirectionDebug = isFacingRight ? Vec3{1, -0.5f, 0} : Vec3{-1, -0.5f, 0};
  // Without this stop the old glance cycle would go on and overwrite the forced direction before
  // the 2 s are over.
  StopCoroutine(changeLookRutine);
  changeLookRutine = StartCoroutine(UpdateLookDIrection(2));
}

void PlayerFace::SetRockFaceState() {
  // Cancels a pending return to happy from SetTemporalAngryState, which would otherwise end the
  // sad face.
  StopCoroutine(faceChangeRutine);
  faceChangeRutine = StartCoroutine(SetFaceRutine(FacialExpressions::Sad, FacialExpressions::Sad, 0));
}

void PlayerFace::SetTemporalAngryState() {
  // A second call restarts the full second; the first call's reset would otherwise cut it short.
  StopCoroutine(faceChangeRutine);
  faceChangeRutine = StartCoroutine(SetFaceRutine(FacialExpressions::Angry, FacialExpressions::Angry, 1));
}

void PlayerFace::ChangeLookDirection() {
  StopCoroutine(changeLookRutine);
  changeLookRutine = StartCoroutine(UpdateLookDIrection(static_cast<float>(engine::Random::Range(1, 5))));
}

engine::Routine PlayerFace::SetFaceRutine(FacialExpressions eyes, FacialExpressions mouth, float delay) {
  eyeExpression = eyes;
  mouthExpression = mouth;
  // A delay of 0 means the expression stays, with no return to happy.
  if (delay != 0) {
    co_await engine::WaitForSeconds{delay};
    eyeExpression = FacialExpressions::Happy;
    mouthExpression = FacialExpressions::Happy;
  }
}

engine::Routine PlayerFace::UpdateLookDIrection(float delay) {
  // One glance after `delay`, then a new one every 1 to 4 s. The cycle carries on inside
  // this routine, so its handle keeps naming the running look routine.
  co_await engine::WaitForSeconds{delay};
  for (;;) {
    eyeDirectionDebug = engine::Random::InsideUnitSphere() * maxDirection;
    co_await engine::WaitForSeconds{static_cast<float>(engine::Random::Range(1, 5))};
  }
}

const QuoltPlayerData::EyeSpritesGroup& PlayerFace::EyeImages() const {
  switch (eyeExpression) {
    case FacialExpressions::Angry: return eyeAngry;
    case FacialExpressions::Sad: return eyeSad;
    case FacialExpressions::Happy:
    // There is no afraid eye set, so afraid eyes use the happy sprites, while the mouth has its
    // own.
    case FacialExpressions::Afraid: break;
  }
  return eyeHappy;
}

const QuoltPlayerData::MouthSpritesGroup& PlayerFace::MouthImages() const {
  switch (mouthExpression) {
    case FacialExpressions::Angry: return mouthAngry;
    case FacialExpressions::Afraid: return mouthAfraid;
    case FacialExpressions::Sad: return mouthSad;
    case FacialExpressions::Happy: break;
  }
  return mouthHappy;
}

void PlayerFace::Update() { ApplyFace(); }

namespace {

// Writes only what differs (bit for bit), so an unchanged face touches nothing.
void SetLocal(engine::Transform& t, const Vec3* position, Vec3 scale) {
  const Vec3 p = t.localPosition(), s = t.localScale();
  // A null position leaves the position alone; the face root is only scaled.
  if (position && std::memcmp(&p, position, sizeof p) != 0) t.SetLocalPosition(*position);
  if (std::memcmp(&s, &scale, sizeof s) != 0) t.SetLocalScale(scale);
}

void SetSprite(engine::SpriteRef& slot, const engine::SpriteRef& sprite) {
  if (slot != sprite) slot = sprite;
}

}  // namespace

void PlayerFace::ApplyFace() {
  Vec3 offset = eyeDirectionDebug;
  const float length = offset.magnitude();
  // With maxDirection 0.1, the forced look (1, -0.5) has length about 1.118 and becomes about
  // (0.089, -0.045).
  if (length > maxDirection && length > 0) offset = offset * (maxDirection / length);
  const float pupil = PupilSize();
  for (auto* p : {pupilTransformR.get(), pupilTransformL.get()})
    if (p) SetLocal(p->transform(), &offset, {pupil, pupil, pupil});
  if (faceTransform) {
    // The default values give 0.5 + 1.5 / 3 = 1, and 0.3 for the pupils.
    const float face = FaceSize();
    SetLocal(faceTransform->transform(), nullptr, {face, face, face});
  }

  const auto& eyes = EyeImages();
  if (auto* r = eyeComponents.eyeBase.get()) SetSprite(r->sprite, eyes.eyeBase);
  if (auto* r = eyeComponents.eyeFront.get()) SetSprite(r->sprite, eyes.eyeFront);
  // The mask takes the eye base sprite, so the clipping outline changes with the expression.
  if (auto* m = eyeComponents.eyeMask.get()) SetSprite(m->sprite, eyes.eyeBase);
  const auto& mouth = MouthImages();
  if (auto* r = mouthComponents.mouthBase.get()) SetSprite(r->sprite, mouth.mouthBase);
  if (auto* r = mouthComponents.mouthFront.get()) SetSprite(r->sprite, mouth.mouthFront);
}

}  // namespace game
