/*
 * Poses two curved legs and their shoes from the body's state, in two phases. CheckLegsPositions
 * works out where both feet are, starts a step when one is due, moves the shoes and leaves hips,
 * feet and knee length in curvePose_; PoseDueLegs later turns that pose into line points.
 * AnimateMove runs across frames and writes the same world positions of the feet that the next
 * CheckLegsPositions reads, so the two share those positions, legIsMoving and currentMovingLeg.
 * SetupLegsReferencesFromMain has to supply the lines and shoes first; until then
 * CheckLegsPositions returns after updating the ground offset.
 */
#include "game/player/player_legs.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/data_assets.h"
#include "game/player/player_sound.h"
#include "game/player/quolt_player_controller.h"

namespace game {

using engine::Vec3;

float PlayerLegs::Sized(const QuoltPlayerData::PlayerValue& v) const { return GetSizeBasedPlayerValue(v); }

Vec3 PlayerLegs::ToWorld(Vec3 local) const { return transform().TransformPoint(local); }
Vec3 PlayerLegs::ToLocal(Vec3 world) const { return transform().InverseTransformPoint(world); }

Vec3 PlayerLegs::CalculateQuadraticBeizerPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
  return LegCurve::CalculateQuadraticBeizerPoint(t, p0, p1, p2);
}

std::vector<Vec3> PlayerLegs::GetQuadCurve(Vec3 legPosition, Vec3 feetPosition, bool m_FacingRight,
                                           float kneeSeparation) const {
  return LegCurve::GetFacingQuadCurve(legPosition, feetPosition, m_FacingRight, kneeSeparation, beizerPoints);
}

// Swaps in the lines and shoes, registers for the draw preparation once at most, and plants both
// feet at their rest places. Without a current runtime drawPrepared_ stays false, and
// CheckLegsPositions then writes the curves itself.
void PlayerLegs::SetupLegsReferencesFromMain(engine::LineRenderer* lineR, engine::LineRenderer* lineL,
                                             engine::Transform* shoeR, engine::Transform* shoeL) {
  PoseDueLegs();  // into the lines it was meant for
  if (!drawPrepared_) {
    if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
      drawPrepared_ = true;
      runtime->AddDrawPreparation(this);
    }
  }
  legLineR = lineR;
  legLineL = lineL;
  feetR = shoeR ? &shoeR->gameObject() : nullptr;
  feetL = shoeL ? &shoeL->gameObject() : nullptr;
  // The curves are built in the figure's local space.
  for (auto* line : {legLineR.get(), legLineL.get()}) {
    if (!line) continue;
    line->useWorldSpace = false;
    // One point more than there are segments: 10 segments need 11 points. WriteCurves fills no
    // more points than the line holds, so this count decides how much of the leg is drawn.
    line->SetPositionCount(beizerPoints + 1);
  }

  const Figure& figure = FigureData();
  feetRLocalPos = groundFeetCorrectionValue + Vec3{Sized(figure.feetSeparation), 0, 0};
  feetLLocalPos = groundFeetCorrectionValue + Vec3{-Sized(figure.feetSeparation), 0, 0};
  feetRDinamicWorldPos = feetRLastWorldPos = ToWorld(feetRLocalPos);
  feetLDinamicWorldPos = feetLLastLWorldPos = ToWorld(feetLLocalPos);
}

void PlayerLegs::CheckLegsPositions(bool m_FacingRight) {
  QuoltPlayerController* controller = Player_MainController();
  if (!controller) return;
  const Figure& figure = FigureData();
  const float sign = m_FacingRight ? 1.0f : -1.0f;
  // Every length at the body scale of this frame (nothing below changes it).
  const Lengths& sized = LengthsAt(figure, IntegerPlayerScale());

  // Set before the check for missing lines and shoes, so the offset follows the body scale even
  // while there is nothing to pose.
  groundFeetCorrectionValue = Vec3{0, sized.shoesGroundSeparation, 0};
  if (!legLineR || !legLineL || !feetR || !feetL) return;

  const float legsSize = sized.legsSize;
  const float shoesSize = sized.shoesSize;
  legLineR->widthMultiplier = legsSize;
  legLineL->widthMultiplier = legsSize;
  // A negative x scale mirrors the shoe when the figure faces left; y and z keep their sign.
  feetR->transform().SetLocalScale({sign * shoesSize, shoesSize, shoesSize});
  feetL->transform().SetLocalScale({sign * shoesSize, shoesSize, shoesSize});

  const float feetSeparation = sized.feetSeparation;
  feetRLocalPos = groundFeetCorrectionValue + Vec3{feetSeparation, 0, 0};
  feetLLocalPos = groundFeetCorrectionValue + Vec3{-feetSeparation, 0, 0};

  const Vec3 hipCentre = PelvisLocalPosition() + Vec3{0, sized.legHeight, 0};

  const Vec3 origin = transform().position();
  const Vec3 jumpForward{sign * sized.forwardFeetJump, 0, 0};
  // Built along the world axes from the body's origin, not through ToWorld, so the figure's own
  // rotation or scale does not enter. Facing left, a forward distance of 0.3 moves both feet by
  // -0.3 in x.
  const Vec3 airR = origin + Vec3{feetSeparation, 0, 0} + Vec3{0, 0.1f, 0} + jumpForward;
  const Vec3 airL = origin + Vec3{-feetSeparation, 0, 0} + Vec3{0, 0.1f, 0} + jumpForward;
  const Vec3 platformR = origin + Vec3{feetSeparation, 0, 0};
  const Vec3 platformL = origin + Vec3{-feetSeparation, 0, 0};

  // The legs' own space, worked out once for the frame (nothing below moves this object or
  // its parents): the same maps ToWorld and ToLocal build on each call.
  const engine::Affine2 toWorld = transform().LocalToWorld();
  const engine::Affine2 toLocal = toWorld.Inverse();
  // Distance between a foot's rest place under the body now and where the foot was last put. With
  // a foot at x = 2, its rest place at x = 2.6 and a limit of 0.5, the gap of 0.6 calls for a
  // step. Only the foot whose turn it is counts; the other may lag further behind.
  const float gapR = Vec3::Distance(toWorld.Apply(feetRLocalPos), feetRLastWorldPos);
  const float gapL = Vec3::Distance(toWorld.Apply(feetLLocalPos), feetLLastLWorldPos);
  const float gap = currentMovingLeg == Legs::Right ? gapR : gapL;

  if (!controller->Player_isGrounded() || !controller->Player_isAlive()) {
    // Both body-relative poses overwrite the last positions as well, so the next step starts from
    // where the foot was posed and not from an old foothold.
    feetRDinamicWorldPos = feetRLastWorldPos = airR;
    feetLDinamicWorldPos = feetLLastLWorldPos = airL;
  } else if (controller->Player_isPlatformGrounded() && !controller->Player_isMoving()) {
    feetRDinamicWorldPos = feetRLastWorldPos = platformR;
    feetLDinamicWorldPos = feetLLastLWorldPos = platformL;
  } else if (gap >= sized.feetMaxDistance && !legIsMoving) {
    // Reached only with no step under way, which keeps one foot down while the other moves.
    StartStep(sign);
  }

  const float legSeparation = sized.legSeparation;
  // Feet are kept in world space so that they stay put while the body moves; the lines draw in
  // local space, hence the conversion on each call.
  const Vec3 footR = toLocal.Apply(feetRDinamicWorldPos);
  const Vec3 footL = toLocal.Apply(feetLDinamicWorldPos);
  curvePose_.hipR = hipCentre + Vec3{legSeparation, 0, 0};
  curvePose_.footR = footR;
  curvePose_.hipL = hipCentre + Vec3{-legSeparation, 0, 0};
  curvePose_.footL = footL;
  curvePose_.kneeLength = sized.kneeLength;
  curvePose_.facingRight = m_FacingRight;
  curvesDue_ = true;
  if (!drawPrepared_) PoseDueLegs();  // no runtime draws them: written at once

  // DestroyLegs leaves the line with no points; the shoes are then left where they are.
  if (legLineL->positionCount() < 1) return;

  const float shoeSeparation = sized.shoeSeparation;
  feetR->transform().SetLocalPosition(footR + Vec3{sign * shoeSeparation, 0, 0});
  feetL->transform().SetLocalPosition(footL + Vec3{sign * shoeSeparation, 0, 0});
}

// Holds a single entry, keyed by the figure's address and the scale. The lengths are read once per
// key, so values edited inside the same figure show up only after the scale or the figure changes.
const PlayerLegs::Lengths& PlayerLegs::LengthsAt(const Figure& figure, int scale) {
  Lengths& l = lengths_;
  if (l.figure == &figure && l.scale == scale) return l;
  auto sized = [scale](const QuoltPlayerData::PlayerValue& v) { return LerpForScale(scale, v.min, v.max); };
  l.figure = &figure;
  l.asset = Player_MainController() ? Player_MainController()->data_Figure : nullptr;
  l.scale = scale;
  l.shoesGroundSeparation = sized(figure.shoesGroundSeparation);
  l.legsSize = sized(figure.legsSize);
  l.shoesSize = sized(figure.shoesSize);
  l.feetSeparation = sized(figure.feetSeparation);
  l.legHeight = sized(figure.legHeight);
  l.forwardFeetJump = sized(figure.forwardFeetJump);
  l.feetMaxDistance = sized(figure.feetMaxDistance);
  l.legSeparation = sized(figure.legSeparation);
  l.kneeLength = sized(figure.kneeLength);
  l.shoeSeparation = sized(figure.shoeSeparation);
  return l;
}

void PlayerLegs::PoseDueLegs() {
  // Clearing the flag makes repeated calls harmless: a pose is written once, whether the draw, a
  // setup or a restore asks first.
  if (!curvesDue_) return;
  curvesDue_ = false;
  WriteCurves(curvePose_);
}

// The curves GetQuadCurve gives, written into the lines in place; each ends at its foot.
void PlayerLegs::WriteCurves(const CurvePose& p) {
  // Each line is checked by itself because either may be gone by the time the pose is written.
  if (engine::LineRenderer* line = legLineR.get())
    LegCurve::WriteQuadCurve(*line, p.hipR, p.footR, LegCurve::KneeNormal(p.hipR, p.footR, p.facingRight), p.kneeLength,
                             beizerPoints);
  if (engine::LineRenderer* line = legLineL.get())
    LegCurve::WriteQuadCurve(*line, p.hipL, p.footL, LegCurve::KneeNormal(p.hipL, p.footL, p.facingRight), p.kneeLength,
                             beizerPoints);
}

// Aims the foot whose turn it is at its rest place plus a lead in the facing direction. The lead
// scales with horizontal speed, capped at 1: a speed of 3 gives the full length, 0.4 gives 40
// percent, and a figure not moving by its controller gets half of that, 20 percent. At speed 0 the
// foot just returns to its rest place.
void PlayerLegs::StartStep(float sign) {
  QuoltPlayerController* controller = Player_MainController();
  const Figure& figure = FigureData();

  float speed = 0;
  if (auto* body = controller->Component_Rigidbody()) speed = std::fabs(body->velocity().x);
  speed = std::clamp(speed, 0.0f, 1.0f);

  const float curvePoint = RemapValue(static_cast<float>(IntegerPlayerScale()), 0, 4, 0, 1);
  float length =
      (figure.correctMultiplier * figure.correctCurve.Evaluate(curvePoint) + Sized(figure.stepForwardDistance)) * speed;
  if (!controller->Player_isMoving()) length *= 0.5f;

  const Vec3 rest = currentMovingLeg == Legs::Right ? feetRLocalPos : feetLLocalPos;
  // Fixed in the world when the step starts; the body may move on during the step without dragging
  // the landing point along.
  const Vec3 target = ToWorld(rest) + Vec3{sign * length, 0, 0};

  StopCoroutine(legMoveRutine);
  legMoveRutine =
      StartCoroutine(AnimateMove(currentMovingLeg, target, Sized(figure.stepSpeed), Sized(figure.stepHeight)));
}

engine::Routine PlayerLegs::AnimateMove(Legs currentFeet, Vec3 targetPos, float duration, float stepHeight) {
  legIsMoving = true;
  const Vec3 start = currentFeet == Legs::Right ? feetRLastWorldPos : feetLLastLWorldPos;
  float journey = 0;
  // The pass that crosses the duration still runs, with t clamped to 1, so the foot reaches the
  // target. With 0.1 s and frames of 0.04 s, t goes 0.4, 0.8, 1. A duration of 0 gives one pass at
  // t = 1.
  while (journey <= duration) {
    journey += engine::Time::deltaTime();
    const float t = duration > 0 ? std::clamp(journey / duration, 0.0f, 1.0f) : 1.0f;
    Vec3 p = start + (targetPos - start) * t;
    p.y += FigureData().stepHeightCurve.Evaluate(t) * stepHeight;
    if (currentFeet == Legs::Right) {
      feetRDinamicWorldPos = feetRLastWorldPos = p;
    } else {
      feetLDinamicWorldPos = feetLLastLWorldPos = p;
    }
    co_await engine::NextFrame{};
  }

  // Runs a frame after the foot's last move. Freeing legIsMoving and passing the turn to the other
  // foot belong together; without the switch the same foot would step again.
  legIsMoving = false;
  currentMovingLeg = currentMovingLeg == Legs::Right ? Legs::Left : Legs::Right;
  ++completedSteps_;
  if (QuoltPlayerController* controller = Player_MainController()) {
    if (auto* sound = controller->Component_Sound())
      sound->PlayPlayerSoundByID(QuoltPlayerData::PlayerSoundsEnum::step, 0.2f);
    if (auto* shake = controller->Component_ImpulseSource()) {
      // Heavier bodies shake more: scale 3 gives 0.3 per axis, scale 0 gives a zero impulse.
      const float k = 0.1f * static_cast<float>(IntegerPlayerScale());
      shake->GenerateImpulse(Vec3{k, k, k});
    }
  }
}

void PlayerLegs::DestroyLegs() {
  for (auto* line : {legLineR.get(), legLineL.get()}) {
    if (!line) continue;
    // The zero count also stops CheckLegsPositions from moving the shoes and leaves later curve
    // writes no points to fill.
    line->SetPositionCount(0);
    line->gameObject().SetActive(false);
  }
  if (feetR) feetR->SetActive(false);
  if (feetL) feetL->SetActive(false);
}

void PlayerLegs::RestoreLegs() {
  PoseDueLegs();  // into the points before they are made again
  for (auto* line : {legLineR.get(), legLineL.get()}) {
    if (!line) continue;
    // The points made here get their places from the next CheckLegsPositions, since a pose still
    // due was used up above.
    line->SetPositionCount(beizerPoints + 1);
    line->gameObject().SetActive(true);
  }
  if (feetR) feetR->SetActive(true);
  if (feetL) feetL->SetActive(true);
}

}  // namespace game
