#pragma once
// A wooden signpost whose pointer is turned to an authored angle (degrees,
// counter-clockwise from +x). The angle is applied when it is set; nothing
// changes while the level runs.
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}

namespace game {

class WoodenArrow : public engine::Behaviour {
 public:
  float _arrowDirection = 0;
  engine::Handle<engine::GameObject> _flatArrowPivot;  // the pointer

  // Limited to 0..360 on reading and on writing.
  float ArrowDirection() const;
  // Stores the limited angle and turns the pointer to it.
  void SetArrowDirection(float value);

 protected:
  void Awake() override;

 private:
  void ApplyRotation();
};

}  // namespace game
