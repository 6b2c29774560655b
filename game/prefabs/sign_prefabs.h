#pragma once
// Wooden signs and wooden arrows as scene objects.
//
// "WoodenSign" (point at its foot): a short post with a plank; above it a board
// (a world-space canvas) with the sign's localised text that pops open while
// the steered figure is near. Properties: _langString (language key),
// _triggerArea (radius, default 1), _castDirection (sweep height, default 5;
// not above 0 → 5 with a warning), layer, _buttonToActivate (which on-screen
// button the sign introduces the first time it opens: "Jump", "Grow", "Shrink"
// or "Change"; empty = none; another word is an error line and no button).
//
// "WoodenArrow" (point at its foot): a post with a pointer turned to
// _arrowDirection degrees (counter-clockwise from pointing right, 0..360).
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/game_object.h"
#include "game/input/ui_button_controller.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct WoodenSignValues {
  std::string name = "WoodenSign";
  std::string _langString;
  float _triggerArea = 1.0f;
  float _castDirection = 5.0f;
  int layer = 14;
  // The level HUD's button this sign introduces, if any.
  std::optional<UIButtonController::UIButton> _buttonToActivate;
};

// The HUD button a sign's `_buttonToActivate` names: "Jump", "Grow", "Shrink",
// "Change" (or the button kinds "jumpButton", "zButton", "xButton", "cButton").
std::optional<UIButtonController::UIButton> SignButtonNamed(std::string_view name);

struct WoodenArrowValues {
  std::string name = "WoodenArrow";
  float _arrowDirection = 0;
};

engine::Prefab WoodenSignPrefab(WoodenSignValues values = {});
engine::Prefab WoodenArrowPrefab(WoodenArrowValues values = {});

engine::GameObject* BuildWoodenSign(const AuthoredObject& obj);
engine::GameObject* BuildWoodenArrow(const AuthoredObject& obj);

}  // namespace game
