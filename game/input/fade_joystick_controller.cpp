/*
 * Recolours the joystick's handle and perimeter: a press applies _fadeOutColor, a release
 * _fadeInColor, and pointer moves change nothing.
 */
#include "game/input/fade_joystick_controller.h"

namespace game {

void FadeJoystickController::Tint(engine::Color c) {
  // Each image is checked separately, so one missing does not stop the other.
  if (engine::UIImage* h = _joystickHandle.get()) h->color = c;
  if (engine::UIImage* p = _joystickPerimeter.get()) p->color = c;
}

void FadeJoystickController::OnPointerDown(const engine::PointerEventData&) { Tint(_fadeOutColor); }
void FadeJoystickController::OnPointerUp(const engine::PointerEventData&) { Tint(_fadeInColor); }
void FadeJoystickController::OnPointerMove(const engine::PointerEventData&) {}

}  // namespace game
