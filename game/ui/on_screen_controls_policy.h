#pragma once
// When the on-screen controls show, after the setting "onScreenControls":
//   always / never  as said;
//   automatic       from the start on a device whose platform reports a touch screen, elsewhere
//                   only after the first touch; hidden again while the keyboard or a gamepad is
//                   used, shown again at the next touch. The state lasts for the run, across
//                   scenes.
// It shows and hides the whole set through Hud_Manager::SetOnScreenControlsShown, and keeps the
// on-screen buttons writing the player's current keyboard controls (after a rebinding).
#include <cstdint>
#include <optional>

#include "engine/input/control_path.h"
#include "engine/scene/component.h"
#include "game/core/quolt_settings.h"

namespace game {

class Hud_Manager;

class OnScreenControlsPolicy : public engine::Behaviour {
 public:
  engine::Handle<Hud_Manager> hud;

  // Whether the device has a touch screen: the platform's answer, unless a test sets one.
  static bool TouchScreenPresent();
  static void SetTouchScreenOverride(std::optional<bool> present);
  // Forgets the run's state (tests).
  static void ResetRunState();

  // The decision itself: `autoShown` is the automatic mode's state.
  static bool Shown(OnScreenControlsMode mode, bool autoShown) {
    return mode == OnScreenControlsMode::always || (mode == OnScreenControlsMode::automatic && autoShown);
  }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  OnScreenControlsMode mode_ = OnScreenControlsMode::automatic;
  unsigned settingsRevision_ = 0;
  unsigned bindingsRevision_ = 0;
};

}  // namespace game
