#include "game/objects/wooden_arrow.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace game {

float WoodenArrow::ArrowDirection() const { return std::clamp(_arrowDirection, 0.0f, 360.0f); }

void WoodenArrow::SetArrowDirection(float value) {
  _arrowDirection = std::clamp(value, 0.0f, 360.0f);
  ApplyRotation();
}

// Built from the level file, the authored angle is applied once.
void WoodenArrow::Awake() { ApplyRotation(); }

void WoodenArrow::ApplyRotation() {
  if (engine::GameObject* pivot = _flatArrowPivot.get()) pivot->transform().SetRotation(ArrowDirection());
}

}  // namespace game
