#include "game/player/main_scene_player_legs.h"

#include <algorithm>

#include "engine/render/line_renderer.h"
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
}

void MainScene_PlayerLegs::Update() { CheckLegsPositions(false); }

void MainScene_PlayerLegs::CheckLegsPositions(bool m_FacingRight) {
  if (!figurePelvis || !legLineR || !legLineL || !feetR || !feetL) return;
  const engine::Transform& self = transform();
  const Vec3 hipCentre = self.InverseTransformPoint(figurePelvis->transform().position()) + Vec3{0, legHeight, 0};
  const Vec3 shoeShift{-shoeSeparation, 0, 0};
  const Vec3 footR = self.InverseTransformPoint(feetR->transform().position()) + shoeShift;
  const Vec3 footL = self.InverseTransformPoint(feetL->transform().position()) + shoeShift;

  const auto write = [](engine::LineRenderer& line, const std::vector<Vec3>& points) {
    const int count = std::min(line.positionCount(), static_cast<int>(points.size()));
    for (int i = 0; i < count; ++i) line.SetPosition(i, points[static_cast<std::size_t>(i)]);
  };
  write(*legLineR, LegCurve::GetFacingQuadCurve(hipCentre + Vec3{legSeparation, 0, 0}, footR, m_FacingRight, kneeLength,
                                                beizerPoints));
  write(*legLineL, LegCurve::GetFacingQuadCurve(hipCentre + Vec3{-legSeparation, 0, 0}, footL, m_FacingRight,
                                                kneeLength, beizerPoints));
}

}  // namespace game
