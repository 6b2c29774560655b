#pragma once
// Tints the HUD's on-screen joystick while it is touched: both the knob and the ring take
// `_fadeOutColor` on a press and `_fadeInColor` on the release. It sits on the knob, beside the
// engine::OnScreenStick that drives "<Gamepad>/leftStick" (the "Horizontal" actions).
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace game {

class FadeJoystickController : public engine::Behaviour,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler,
                               public engine::IPointerMoveHandler {
 public:
  // ---- authored ----
  engine::Handle<engine::UIImage> _joystickHandle;     // the knob
  engine::Handle<engine::UIImage> _joystickPerimeter;  // the ring
  engine::Color _fadeInColor{1, 1, 1, 0.45f};          // not touched
  engine::Color _fadeOutColor{1, 1, 1, 0.9f};          // touched

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerMove(const engine::PointerEventData& e) override;

 private:
  void Tint(engine::Color c);
};

}  // namespace game
