#pragma once
// The level's HUD: the coin counter, the four on-screen figure buttons, the pause panel and the
// completion panel. Reached from anywhere as QuoltLevel::HudCanvas().
//
//   pause:    PauseStatusIgniter() freezes the level, stops its simulated time (time scale 0)
//             and shows the pause panel; RestoreGameFromPauseMenu() unfreezes it, lets time
//             run again and hides the panel. Every way of pausing goes through these two.
//             The HUD's own animations and its wait before the menu run on the unscaled clock.
//   complete: ShowCompletedHud() (the goal calls it) shows the completion panel, records the
//             level with 3 stars and the coins, sends "Level_Completed" and loads "MainScene"
//             2.5 s later. The level is not frozen meanwhile and its clock runs on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/input/ui_button_controller.h"
#include "game/level/quolt_level.h"

namespace game {

class Hud_Pause;
class SettingsPanel;

class Hud_Manager : public QuoltLevelHud {
 public:
  // ---- authored ----
  engine::Handle<engine::UIText> coinsTextComponent;
  engine::Handle<UIButtonController> _jumpButton, _growButton, _shrinkButton, _changeButton;
  engine::Handle<Hud_Pause> pauseCanvas;
  engine::Handle<engine::Animator> completedHudAnimator;       // its object is inactive until completion
  engine::Handle<engine::RectTransform> onScreenControlsArea;  // the stick and the four buttons, one group
  std::string showTrigger = "Show";
  // The on-screen set (joystick and figure buttons), shown and hidden as one.
  std::vector<engine::Handle<engine::CanvasGroup>> onScreenControls;

  static constexpr float kWaitToGoMenuSeconds = 2.5f;

  UIButtonController* JumpButton() const { return _jumpButton.get(); }
  UIButtonController* GrowButton() const { return _growButton.get(); }
  UIButtonController* ShrinkButton() const { return _shrinkButton.get(); }
  UIButtonController* ChangeButton() const { return _changeButton.get(); }

  // Shows or hides the whole on-screen set (the buttons' own introduction is left alone): hidden
  // controls are invisible and take no touches.
  void SetOnScreenControlsShown(bool shown);
  bool OnScreenControlsShown() const { return onScreenControlsShown_; }

  void PauseStatusIgniter();
  void RestoreGameFromPauseMenu();
  bool IsPaused() const;  // the pause panel is up
  void RestoreHome();
  void UpdateCoinsText() override;
  void CheckButtonActivation(int actualLevel) override;
  void ShowCompletedHud() override;

  // The screen rectangles the shown on-screen controls cover (none while they are hidden).
  std::vector<engine::Rect> ControlAreasOnScreen() const override;

  bool IsGoingToMenu() const { return IsRunning(waitToGoMenuRutine); }

 private:
  engine::Routine WaitToGoMenu();
  engine::RoutineHandle waitToGoMenuRutine;
  bool onScreenControlsShown_ = true;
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

// Escape and the gamepad's Start open the pause panel. Start closes it again (with the settings
// over it); Escape and Back on an open panel go back one step (MenuFocus).
class HudPauseKey : public engine::Behaviour {
 public:
  engine::Handle<Hud_Manager> hud;
  engine::Handle<SettingsPanel> settings;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  std::uint64_t seenPress_ = 0;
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
