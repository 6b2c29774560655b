#pragma once
// Procedural legs of a figure: two curved lines from the hips to the feet, each foot
// ending in a shoe. On the ground the feet stay planted in the world and step forward in
// a lifted arc, alternating, when the body has moved far enough from the foot whose turn
// it is; in the air, or standing still on a moving platform, they take poses relative to
// the body. Every length is the figure's sized value at its current body scale.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"
#include "game/player/quolt_player_component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The quadratic Bezier leg curve, shared by the figures' legs and the spike enemies
// (header-only, so an enemy's legs need nothing else of the figure).
namespace LegCurve {

// (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2.
inline engine::Vec3 CalculateQuadraticBeizerPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
  const float u = 1.0f - t;
  return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

// The knee direction for a leg from hip to foot: D = foot - hip turned a quarter turn,
// counter-clockwise (D x (0, 0, -1)) when `counterClockwise`, clockwise (D x (0, 0, 1))
// otherwise; the zero vector when shorter than 0.00001. A spike enemy's knee always takes
// the counter-clockwise turn; a figure's takes it when facing right.
inline engine::Vec3 KneeNormal(engine::Vec3 hip, engine::Vec3 foot, bool counterClockwise) {
  const engine::Vec3 d = foot - hip;
  const engine::Vec3 n = counterClockwise ? engine::Vec3{-d.y, d.x, 0} : engine::Vec3{d.y, -d.x, 0};
  const float length = n.magnitude();
  if (length < 0.00001f) return {};
  return n / length;
}

// Point i of the beizerPoints + 1 points from hip to foot (the control point at the middle
// of hip and foot pushed by `kneeSeparation` along `kneeNormal`) written as put(i, point),
// for i below min(limit, beizerPoints + 1); beizerPoints below 1 is taken as 1. Returns the
// number of points of the whole curve.
template <class Put>
inline int WriteQuadCurve(engine::Vec3 hip, engine::Vec3 foot, engine::Vec3 kneeNormal, float kneeSeparation,
                          int beizerPoints, int limit, Put&& put) {
  const int segments = beizerPoints < 1 ? 1 : beizerPoints;
  const engine::Vec3 knee = hip + (foot - hip) / 2.0f + kneeNormal * kneeSeparation;
  const int n = limit < segments + 1 ? limit : segments + 1;
  for (int i = 0; i < n; ++i) {
    if (i == segments) {
      put(i, foot);  // the foot itself, not a rounding of it
      break;
    }
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    put(i, CalculateQuadraticBeizerPoint(t, hip, knee, foot));
  }
  return segments + 1;
}

// The whole curve as a list (see WriteQuadCurve).
inline std::vector<engine::Vec3> GetQuadCurve(engine::Vec3 hip, engine::Vec3 foot, engine::Vec3 kneeNormal,
                                              float kneeSeparation, int beizerPoints) {
  std::vector<engine::Vec3> points(static_cast<std::size_t>(beizerPoints < 1 ? 1 : beizerPoints) + 1);
  WriteQuadCurve(hip, foot, kneeNormal, kneeSeparation, beizerPoints, static_cast<int>(points.size()),
                 [&points](int i, engine::Vec3 p) { points[static_cast<std::size_t>(i)] = p; });
  return points;
}

// Writes the curve straight into a line's points, as many as it holds (the point count is
// left alone).
inline void WriteQuadCurve(engine::LineRenderer& line, engine::Vec3 hip, engine::Vec3 foot, engine::Vec3 kneeNormal,
                           float kneeSeparation, int beizerPoints) {
  engine::Vec3* out = line.mutablePositions();
  WriteQuadCurve(hip, foot, kneeNormal, kneeSeparation, beizerPoints, line.positionCount(),
                 [out](int i, engine::Vec3 p) { out[i] = p; });
}

// The figure's leg: for a leg hanging down the knee bends toward the facing side.
inline std::vector<engine::Vec3> GetFacingQuadCurve(engine::Vec3 hip, engine::Vec3 foot, bool m_FacingRight,
                                                    float kneeSeparation, int beizerPoints) {
  return GetQuadCurve(hip, foot, KneeNormal(hip, foot, m_FacingRight), kneeSeparation, beizerPoints);
}

}  // namespace LegCurve

class PlayerLegs : public QuoltPlayerComponent {
 public:
  enum class Legs { Right = 0, Left = 1 };

  // Once, when the level starts (after the size component's initial setup).
  void SetupLegsReferencesFromMain(engine::LineRenderer* legLineR, engine::LineRenderer* legLineL,
                                   engine::Transform* feetR, engine::Transform* feetL);
  // Every frame, alive or not. The two leg curves are only drawn: they are written when a
  // frame is drawn (or before anything changes the lines), from what this call found.
  void CheckLegsPositions(bool m_FacingRight);
  // Writes the curves the last CheckLegsPositions left for the draw, if any.
  void PoseDueLegs();
  // At death: no points, lines and shoes hidden.
  void DestroyLegs();
  // At the end of the respawn: points again, lines and shoes shown.
  void RestoreLegs();

  // Read-outs (tests, tools).
  int beizerPointsCount() const { return beizerPoints; }
  bool LegIsMoving() const { return legIsMoving; }
  Legs CurrentMovingLeg() const { return currentMovingLeg; }
  engine::Vec3 FeetRLocalPos() const { return feetRLocalPos; }
  engine::Vec3 FeetLLocalPos() const { return feetLLocalPos; }
  engine::Vec3 FeetRDinamicWorldPos() const { return feetRDinamicWorldPos; }
  engine::Vec3 FeetLDinamicWorldPos() const { return feetLDinamicWorldPos; }
  engine::Vec3 FeetRLastWorldPos() const { return feetRLastWorldPos; }
  engine::Vec3 FeetLLastWorldPos() const { return feetLLastLWorldPos; }
  // Number of steps completed since creation.
  int CompletedSteps() const { return completedSteps_; }

 protected:
  void OnPrepareDraw() override { PoseDueLegs(); }

 private:
  // What the leg curves are drawn from: the figure's local space at its last
  // CheckLegsPositions (before that frame's step routine moves a foot on).
  struct CurvePose {
    engine::Vec3 hipR, footR, hipL, footL;
    float kneeLength;
    bool facingRight;
  };
  void WriteCurves(const CurvePose& pose);
  // The figure's lengths at one body scale: they change with the scale (or the asset) only.
  struct Lengths {
    const Figure* figure = nullptr;
    std::shared_ptr<const Figure> asset;  // keeps `figure` from being replaced at its address
    int scale = -1;
    float shoesGroundSeparation, legsSize, shoesSize, feetSeparation, legHeight, forwardFeetJump, feetMaxDistance,
        legSeparation, kneeLength, shoeSeparation;
  };
  const Lengths& LengthsAt(const Figure& figure, int scale);
  engine::Routine AnimateMove(Legs currentFeet, engine::Vec3 targetPos, float duration, float stepHeight);
  void StartStep(float sign);
  std::vector<engine::Vec3> GetQuadCurve(engine::Vec3 legPosition, engine::Vec3 feetPosition, bool m_FacingRight,
                                         float kneeSeparation) const;
  static engine::Vec3 CalculateQuadraticBeizerPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
  engine::Vec3 ToWorld(engine::Vec3 local) const;
  engine::Vec3 ToLocal(engine::Vec3 world) const;
  float Sized(const QuoltPlayerData::PlayerValue& v) const;

  int beizerPoints = 10;
  bool legIsMoving = false;
  engine::RoutineHandle legMoveRutine;
  Legs currentMovingLeg = Legs::Right;
  engine::Vec3 feetRLocalPos{};
  engine::Vec3 feetLLocalPos{};
  engine::Vec3 feetRDinamicWorldPos{};
  engine::Vec3 feetLDinamicWorldPos{};
  engine::Vec3 feetRLastWorldPos{};
  engine::Vec3 feetLLastLWorldPos{};
  engine::Handle<engine::LineRenderer> legLineR;
  engine::Handle<engine::LineRenderer> legLineL;
  engine::Handle<engine::GameObject> feetR;
  engine::Handle<engine::GameObject> feetL;
  engine::Vec3 groundFeetCorrectionValue{};
  int completedSteps_ = 0;
  Lengths lengths_{};
  CurvePose curvePose_{};
  bool curvesDue_ = false;     // curvePose_ is not written into the lines yet
  bool drawPrepared_ = false;  // asked for the draw preparation
};

}  // namespace game
