#pragma once
// Legs of the figure shown in the main menu: the shoes are moved by the menu figure's
// animation and the legs follow them (nothing is planted, no steps, no sizes).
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

  // One frame of drawing; the knees bend as for a figure facing left.
  void CheckLegsPositions(bool m_FacingRight);

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
