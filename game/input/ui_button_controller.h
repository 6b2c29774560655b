#pragma once
// One of the HUD's four on-screen figure buttons. It stays hidden until the player has met it
// (remembered in the saved progress under the button's kind name) and is shown with its
// "Activate" animation the moment it is introduced: by the level start when the level's number
// is above `_unlockButtonLevel`, or by a sign linked to it. The press itself reaches the figure
// through an engine::OnScreenButton on the same object (a keyboard control path).
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"

namespace game {

class UIButtonController : public engine::Behaviour {
 public:
  enum class UIButton : std::int32_t { jumpButton = 0, zButton = 1, xButton = 2, cButton = 3 };

  // ---- authored ----
  UIButton _uiButton = UIButton::jumpButton;
  engine::Handle<engine::Animator> _buttonAnimator;  // needs a trigger "Activate"
  int _unlockButtonLevel = 0;

  // "jumpButton", "zButton", "xButton", "cButton".
  static std::string ButtonName(UIButton button);
  // The action the button stands for: "Jump", "Increase", "Decrease", "Change".
  static std::string ActionName(UIButton button);
  // The control path the button writes: "<Keyboard>/space", "/z", "/x", "/c".
  static std::string ControlPath(UIButton button);

  bool getButtonSetState() const;
  void CheckButtonActivation(int actualLevel);
  void SetActiveUIButton();

 protected:
  void Awake() override;

 private:
  void PlayActivate();
};

}  // namespace game
