#pragma once
// On-screen controls: UI graphics that act as device controls, so touches drive the same actions
// as the keys and gamepad buttons they stand for. Each writes its `controlPath` through
// InputSystem::SetControlValue (a gamepad path counts as a controller of its own, so a real
// controller's resting stick does not undo it).
//
//   OnScreenStick  a fixed stick: put it on the knob (a UI graphic inside its ring). Pressing the
//                  knob and dragging moves it up to `movementRange` canvas units away from where
//                  it was placed and sets the control to that offset / `movementRange` (x right,
//                  y up, length at most 1); releasing puts the knob back and sets (0, 0). The
//                  stick's own origin never moves.
//   OnScreenButton sets the control to 1 while pressed and 0 when released.
//
// Disabling or destroying a control while it is held lets go of it.
//
// The game's HUD: the joystick writes "<Gamepad>/leftStick" (the "Horizontal" actions read its x);
// the jump, grow, shrink and change buttons write "<Keyboard>/space", "<Keyboard>/z",
// "<Keyboard>/x" and "<Keyboard>/c" (not the gamepad's south button, which also feeds "Accept").
// A keyboard path is one control: an on-screen button and the real key of the same path release
// each other.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"

namespace engine {

class OnScreenStick : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerMoveHandler {
 public:
  std::string controlPath = "<Gamepad>/leftStick";
  float movementRange = 50;  // canvas units

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerMove(const PointerEventData& e) override;

  bool isHeld() const { return held_; }
  Vec2 value() const { return value_; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  bool PointerInParent(Vec2 screen, Vec2& local) const;
  void Send(Vec2 value);
  void Release();

  Vec2 startPosition_{};  // the knob's anchored position as placed
  Vec2 pointerStart_{};   // where the press began, in the parent's space
  Vec2 value_{};
  int pointerId_ = 0;
  bool held_ = false;
};

class OnScreenButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  std::string controlPath = "<Gamepad>/buttonSouth";

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  bool isHeld() const { return held_; }

 protected:
  void OnDisable() override;

 private:
  int pointerId_ = 0;
  bool held_ = false;
};

}  // namespace engine
