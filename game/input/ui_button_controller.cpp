/*
 * Shows or hides an on-screen button according to a flag that GameManager keeps under the button's
 * name. Awake reads the flag and hides the object when it is unset; SetActiveUIButton, called
 * directly or through CheckButtonActivation, sets it and shows the object, so a later Awake shows
 * it at once.
 */
#include "game/input/ui_button_controller.h"

#include "engine/scene/game_object.h"
#include "game/core/game_manager.h"

namespace game {

std::string UIButtonController::ButtonName(UIButton button) {
  switch (button) {
    case UIButton::jumpButton: return "jumpButton";
    case UIButton::zButton: return "zButton";
    case UIButton::xButton: return "xButton";
    case UIButton::cButton: return "cButton";
  }
  return "";
}

std::string UIButtonController::ActionName(UIButton button) {
  switch (button) {
    case UIButton::jumpButton: return "Jump";
    case UIButton::zButton: return "Increase";
    case UIButton::xButton: return "Decrease";
    case UIButton::cButton: return "Change";
  }
  return "";
}

std::string UIButtonController::ControlPath(UIButton button) {
  switch (button) {
    case UIButton::jumpButton: return "<Keyboard>/space";
    case UIButton::zButton: return "<Keyboard>/z";
    case UIButton::xButton: return "<Keyboard>/x";
    case UIButton::cButton: return "<Keyboard>/c";
  }
  return "";
}

bool UIButtonController::getButtonSetState() const { return GameManager::GetUIButtonSetState(ButtonName(_uiButton)); }

void UIButtonController::Awake() {
  if (!getButtonSetState()) {
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  PlayActivate();
}

void UIButtonController::CheckButtonActivation(int actualLevel) {
  // The comparison is strict: with `_unlockButtonLevel` at 3, level 3 leaves the button as it is
  // and level 4 introduces it.
  if (_unlockButtonLevel < actualLevel) SetActiveUIButton();
}

void UIButtonController::SetActiveUIButton() {
  GameManager::ActivateUIButton(ButtonName(_uiButton));
  gameObject().SetActive(true);
  PlayActivate();
}

void UIButtonController::PlayActivate() {
  // Without an animator the button still appears, just without the animation.
  if (engine::Animator* a = _buttonAnimator.get()) a->SetTrigger("Activate");
}

}  // namespace game
