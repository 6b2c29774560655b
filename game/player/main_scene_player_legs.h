#pragma once
// Legs of the figure shown in the main menu: the shoes are moved by the menu figure's
// animation and the legs follow them (nothing is planted, no steps, no sizes).
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class LineRenderer;
class GameObject;
}  // namespace engine

namespace game {

class MainScene_PlayerLegs : public engine::Behaviour {
 public:
  // Authored in the scene.
  engine::Handle<engine::GameObject> figurePelvis;
  engine::Handle<engine::LineRenderer> legLineR;
  engine::Handle<engine::LineRenderer> legLineL;
  engine::Handle<engine::GameObject> feetR;
  engine::Handle<engine::GameObject> feetL;
  float kneeLength = 0;
  float legSeparation = 0;
  float legHeight = 0;
  float shoeSeparation = 0;
  int beizerPoints = 10;

  // One frame of drawing; the knees bend as for a figure facing left. The hips and feet are
  // found now, the curves written when the frame is drawn.
  void CheckLegsPositions(bool m_FacingRight);

 protected:
  void Awake() override;
  void Update() override;
  void OnPrepareDraw() override;

 private:
  // What the last CheckLegsPositions found, in this behaviour's local space.
  engine::Vec3 hipR_{}, footR_{}, hipL_{}, footL_{};
  bool facingRight_ = false;
  bool curvesDue_ = false;
  bool drawPrepared_ = false;
};

}  // namespace game
