#pragma once
// The level's HUD: the coin counter, the four on-screen figure buttons, the pause panel and the
// completion panel. Reached from anywhere as QuoltLevel::HudCanvas().
//
//   pause:    PauseStatusIgniter() freezes the level and shows the pause panel;
//             RestoreGameFromPauseMenu() unfreezes it and hides the panel.
//   complete: ShowCompletedHud() (the goal calls it) shows the completion panel, records the
//             level with 3 stars and the coins, sends "Level_Completed" and loads "MainScene"
//             2.5 s later. The level is not frozen meanwhile and its clock runs on.
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "game/input/ui_button_controller.h"
#include "game/level/quolt_level.h"

namespace game {

class Hud_Pause;

class Hud_Manager : public QuoltLevelHud {
 public:
  // ---- authored ----
  engine::Handle<engine::UIText> coinsTextComponent;
  engine::Handle<UIButtonController> _jumpButton, _growButton, _shrinkButton, _changeButton;
  engine::Handle<Hud_Pause> pauseCanvas;
  engine::Handle<engine::Animator> completedHudAnimator;  // its object is inactive until completion
  engine::Handle<engine::RectTransform> onScreenControls;  // the stick and the four buttons, one group
  std::string showTrigger = "Show";

  static constexpr float kWaitToGoMenuSeconds = 2.5f;

  UIButtonController* JumpButton() const { return _jumpButton.get(); }
  UIButtonController* GrowButton() const { return _growButton.get(); }
  UIButtonController* ShrinkButton() const { return _shrinkButton.get(); }
  UIButtonController* ChangeButton() const { return _changeButton.get(); }

  void PauseStatusIgniter();
  void RestoreGameFromPauseMenu();
  void RestoreHome();
  void UpdateCoinsText() override;
  void CheckButtonActivation(int actualLevel) override;
  void ShowCompletedHud() override;

  // Shows or hides the whole set of on-screen controls (stick and buttons) at once; a
  // button not introduced yet stays hidden either way. Whoever decides when touch
  // controls are wanted (the device, a setting, the last input used) calls this.
  void ShowOnScreenControls(bool shown);
  bool OnScreenControlsShown() const;
  std::vector<engine::Rect> ControlAreasOnScreen() const override;

  bool IsGoingToMenu() const { return IsRunning(waitToGoMenuRutine); }

 private:
  engine::Routine WaitToGoMenu();
  engine::RoutineHandle waitToGoMenuRutine;
};

// The pause panel's buttons.
class Hud_Pause : public engine::Behaviour {
 public:
  engine::Handle<Hud_Manager> mainHudController;

  void PauseMenuRestoreGame();
  void PauseMenuRestoreHome();
  // Reloads the active scene by its own name: the level starts over.
  void PauseMenuRestartGame();
};

// Escape opens the pause panel and closes it again (desktop play beside the pause button).
class HudPauseKey : public engine::Behaviour {
 public:
  engine::Handle<Hud_Manager> hud;

 protected:
  void Update() override;
};

// A phone call, a switch to another app, a click on another window: when the game loses the
// player's attention mid-level, the level pauses with its pause panel up (the sound is muted
// meanwhile, and comes back with the focus; the level stays paused until the player resumes).
class HudPauseOnFocusLoss : public engine::Behaviour {
 public:
  engine::Handle<Hud_Manager> hud;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FocusChanged(bool focused);
  int listener_ = 0;
};

}  // namespace game
