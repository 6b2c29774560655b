#pragma once
// A world-space image with a fill amount: the checkpoints' loading circle. The
// prefab puts a drawer on the same object that shows the fill as a radial arc.
#include <algorithm>

#include "engine/scene/component.h"

namespace game {

class FillImage : public engine::Behaviour {
 public:
  float fillAmount() const { return fillAmount_; }
  // Clamped to [0, 1].
  void SetFillAmount(float value) { fillAmount_ = std::clamp(value, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 0;
};

}  // namespace game
