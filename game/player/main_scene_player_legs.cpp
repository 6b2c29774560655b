#include "game/player/main_scene_player_legs.h"

#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/player/player_legs.h"

namespace game {

using engine::Vec3;

void MainScene_PlayerLegs::Awake() {
  for (auto* line : {legLineR.get(), legLineL.get()}) {
    if (!line) continue;
    line->useWorldSpace = false;  // the curves are in this behaviour's local space
    line->SetPositionCount(beizerPoints + 1);
  }
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    drawPrepared_ = true;
    runtime->AddDrawPreparation(this);
  }
}

void MainScene_PlayerLegs::Update() { CheckLegsPositions(false); }

void MainScene_PlayerLegs::CheckLegsPositions(bool m_FacingRight) {
  if (!figurePelvis || !legLineR || !legLineL || !feetR || !feetL) return;
  const engine::Transform& self = transform();
  const Vec3 hipCentre = self.InverseTransformPoint(figurePelvis->transform().position()) + Vec3{0, legHeight, 0};
  const Vec3 shoeShift{-shoeSeparation, 0, 0};
  // Read now: the shoes move on after this update (the menu figure's march).
  footR_ = self.InverseTransformPoint(feetR->transform().position()) + shoeShift;
  footL_ = self.InverseTransformPoint(feetL->transform().position()) + shoeShift;
  hipR_ = hipCentre + Vec3{legSeparation, 0, 0};
  hipL_ = hipCentre + Vec3{-legSeparation, 0, 0};
  facingRight_ = m_FacingRight;
  curvesDue_ = true;
  if (!drawPrepared_) OnPrepareDraw();  // no runtime draws them: written at once
}

void MainScene_PlayerLegs::OnPrepareDraw() {
  if (!curvesDue_) return;
  curvesDue_ = false;
  // The curves GetFacingQuadCurve gives, written into the lines in place.
  if (engine::LineRenderer* line = legLineR.get())
    LegCurve::WriteQuadCurve(*line, hipR_, footR_, LegCurve::KneeNormal(hipR_, footR_, facingRight_), kneeLength,
                             beizerPoints);
  if (engine::LineRenderer* line = legLineL.get())
    LegCurve::WriteQuadCurve(*line, hipL_, footL_, LegCurve::KneeNormal(hipL_, footL_, facingRight_), kneeLength,
                             beizerPoints);
}

}  // namespace game
