/*
 * Decides whether the on-screen controls are visible and keeps their buttons on the current
 * keyboard bindings. The automatic state belongs to the run, not to the component, so a policy in
 * a later scene continues where the last one stopped. Start takes the first readings, LateUpdate
 * compares revision and serial counters to notice changes, and both end in Apply, which passes the
 * result to the HUD.
 */
#include "game/ui/on_screen_controls_policy.h"

#include "engine/input/input_system.h"
#include "engine/input/on_screen_controls.h"
#include "engine/platform/platform.h"
#include "engine/scene/game_object.h"
#include "game/input/binding_overrides.h"
#include "game/ui/hud_manager.h"

namespace game {

namespace {

struct RunState {
  bool started = false;
  bool autoShown = false;
  std::uint64_t deviceSerial = 0;
};

RunState& State() {
  static RunState state;
  return state;
}

std::optional<bool>& TouchOverride() {
  static std::optional<bool> value;
  return value;
}

// The action whose keyboard control each on-screen button writes.
const char* ActionOf(UIButtonController::UIButton kind) {
  switch (kind) {
    case UIButtonController::UIButton::jumpButton: return "Jump";
    case UIButtonController::UIButton::zButton: return "Increase";
    case UIButtonController::UIButton::xButton: return "Decrease";
    case UIButtonController::UIButton::cButton: return "Change";
  }
  return "";
}

}  // namespace

bool OnScreenControlsPolicy::TouchScreenPresent() {
  // The test is for presence, not value, so an override of false also wins over the platform.
  if (TouchOverride()) return *TouchOverride();
  const engine::Platform* platform = engine::Platform::current();
  return platform && platform->HasTouchScreen();
}

void OnScreenControlsPolicy::SetTouchScreenOverride(std::optional<bool> present) { TouchOverride() = present; }

// The touch screen is asked again at the next Start, not by a policy that is already running.
void OnScreenControlsPolicy::ResetRunState() { State() = RunState{}; }

void OnScreenControlsPolicy::Start() {
  RunState& s = State();
  if (!s.started) {
    s.started = true;
    s.autoShown = TouchScreenPresent();
    // Device use from before this point is taken as seen, so it cannot undo the initial choice in
    // the first LateUpdate.
    s.deviceSerial = engine::InputSystem::Instance().deviceSerial();
  }
  mode_ = QuoltSettings::Load().onScreenControls;
  settingsRevision_ = QuoltSettings::Revision();
  // Any value other than the current revision would do: at revision 4 this stores 5, Apply sees a
  // difference, updates the buttons and stores 4.
  bindingsRevision_ = BindingOverrides::Revision() + 1;  // the buttons take the bindings now
  Apply();
}

void OnScreenControlsPolicy::LateUpdate() {
  if (settingsRevision_ != QuoltSettings::Revision()) {
    settingsRevision_ = QuoltSettings::Revision();
    mode_ = QuoltSettings::Load().onScreenControls;
  }
  RunState& s = State();
  const engine::InputSystem& input = engine::InputSystem::Instance();
  if (s.deviceSerial != input.deviceSerial()) {
    s.deviceSerial = input.deviceSerial();
    switch (input.lastUsedDevice()) {
      case engine::InputDeviceKind::Touchscreen: s.autoShown = true; break;
      case engine::InputDeviceKind::Keyboard:
      case engine::InputDeviceKind::Gamepad: s.autoShown = false; break;
      default: break;  // the mouse changes nothing
    }
  }
  Apply();
}

void OnScreenControlsPolicy::Apply() {
  Hud_Manager* h = hud.get();
  // Leaving before the revision is recorded keeps the binding update pending until there is a HUD.
  if (!h) return;
  const bool shown = Shown(mode_, State().autoShown);
  // Compares with the HUD's own state, so a change made elsewhere is corrected on the next frame.
  if (shown != h->OnScreenControlsShown()) h->SetOnScreenControlsShown(shown);
  if (bindingsRevision_ == BindingOverrides::Revision()) return;
  bindingsRevision_ = BindingOverrides::Revision();
  for (UIButtonController* b : {h->JumpButton(), h->GrowButton(), h->ShrinkButton(), h->ChangeButton()}) {
    if (!b) continue;
    engine::OnScreenButton* control = b->gameObject().GetComponent<engine::OnScreenButton>();
    if (!control) continue;
    for (const RebindSlot& slot : BindingOverrides::Slots())
      if (slot.action == ActionOf(b->_uiButton)) {
        const std::string path = BindingOverrides::CurrentPath(slot, BindingDevice::keyboard);
        // With no current path the button keeps the control it had.
        if (!path.empty() && path != control->controlPath) control->controlPath = path;
      }
  }
}

}  // namespace game
