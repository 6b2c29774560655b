/*
 * Holds the current value of every control under its normalised path and turns device events into
 * presses, releases and action callbacks. Device events pass through SetControl, which parses the
 * path and merges several pads, or, for pointers, straight to SetNormalized, which stores the
 * value, stamps the frame of a press or release, updates the named buttons and then tells the
 * registered action maps. Queries such as WasPressedThisFrame compare those stamps with frame_, so
 * BeginFrame has to run before the events of a frame are fed. Callbacks run synchronously inside
 * these calls and may change maps, listeners and controls, which is why loops that trigger them
 * walk copies.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/control_path.h"
#include "engine/input/input_action.h"
#include "engine/log.h"

namespace engine {
namespace {

// Press and release share this threshold here, unlike InputAction with its lower release point: an
// axis going 0.6, 0.45, 0.55 counts as two presses.
constexpr float kPressPoint = 0.5f;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// "<gamepad>/leftstick/left" -> {"<gamepad>/leftstick", "left"}; nothing for other paths.
bool SplitStickPath(std::string_view path, std::string_view& stick, std::string_view& part) {
  // The '/' test keeps a longer control name that merely begins with "leftstick" from being read
  // as a stick part. `stick` views a literal, but `part` views the caller's string, which must
  // outlive it.
  for (std::string_view base : {std::string_view("<gamepad>/leftstick"), std::string_view("<gamepad>/rightstick")}) {
    if (path == base) {
      stick = base;
      part = {};
      return true;
    }
    if (StartsWith(path, base) && path.size() > base.size() && path[base.size()] == '/') {
      stick = base;
      part = path.substr(base.size() + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- views

bool Keyboard::IsKeyDown(std::string_view key) const { return system_->IsKeyDown(key); }
namespace {

// "<keyboard>/" and the key in lower case, in a string kept for the next call (keys are
// asked every frame; the path is longer than a short string holds).
const std::string& KeyboardPath(std::string_view key) {
  // The returned reference is overwritten by the next call on the same thread, so use it before
  // asking for another key.
  thread_local std::string path;
  path.assign("<keyboard>/");
  path += ToLowerAscii(key);
  return path;
}

}  // namespace

// The comparison with lastPressFrame_ comes first so that a frame without any press costs no path
// building and no lookup.
bool Keyboard::WasPressedThisFrame(std::string_view key) const {
  return system_->lastPressFrame_ == system_->frame_ && system_->WasPressedThisFrame(KeyboardPath(key));
}
bool Keyboard::WasReleasedThisFrame(std::string_view key) const {
  return system_->lastReleaseFrame_ == system_->frame_ && system_->WasReleasedThisFrame(KeyboardPath(key));
}

// Goes through ReadControl, so a derived path such as "leftstick/left" works as a button too, with
// the dead zone applied.
bool Gamepad::IsButtonDown(std::string_view button) const {
  return system_->ReadControl("<gamepad>/" + ToLowerAscii(button)).magnitude() >= kPressPoint;
}
bool Gamepad::WasPressedThisFrame(std::string_view button) const {
  return system_->lastPressFrame_ == system_->frame_ && system_->WasPressedThisFrame("<gamepad>/" + ToLowerAscii(button));
}
Vec2 Gamepad::leftStick() const { return system_->ReadControl("<gamepad>/leftstick"); }
Vec2 Gamepad::rightStick() const { return system_->ReadControl("<gamepad>/rightstick"); }

// ---------------------------------------------------------------- system

InputSystem::InputSystem() { ResetState(); }

// The constructor runs ResetState while this static is still being initialised, so nothing on that
// path may call Instance(); that would re-enter the initialisation.
InputSystem& InputSystem::Instance() {
  static InputSystem instance;
  return instance;
}

void InputSystem::Reset() { Instance().ResetState(); }

// maps_ and nextListenerId_ are left alone: enabled maps stay registered, and an old listener id
// cannot match a listener added after the reset.
void InputSystem::ResetState() {
  controls_.clear();
  padControls_.clear();
  buttons_.clear();
  warnedButtons_.clear();
  touches_.clear();
  pointerListeners_.clear();
  mouseDown_ = false;
  mousePosition_ = {};
  frame_ = 0;
  // -1 differs from frame 0, so no press or release is reported before the first event.
  lastPressFrame_ = lastReleaseFrame_ = -1;
  serial_ = 0;
  deadzoneMin_ = 0.125f;
  deadzoneMax_ = 0.925f;
  keyboardPresent_ = true;
  gamepadConnected_ = false;
  lastDevice_ = InputDeviceKind::Keyboard;  // deviceSerial() and pressSerial() go on counting
  recentPresses_.clear();
  // Has to follow controls_.clear(), because SetButtonBindings reads the controls to find the
  // button's starting state.
  SetButtonBindings("Accept", {"<Keyboard>/enter", "<Keyboard>/numpadEnter", "<Gamepad>/buttonSouth"});
  // Maps enabled before the reset read the cleared controls from now on.
  for (InputActionMap* map : maps_)
    for (InputAction* action : map->actions()) action->Baseline();
}

// Nothing is cleared here: "this frame" answers lapse because the stored stamps no longer equal
// frame_.
void InputSystem::BeginFrame() { ++frame_; }

// The serial moves only on a real change of device, so a caller can compare serials to notice a
// switch.
void InputSystem::SetLastUsedDevice(InputDeviceKind kind) {
  if (kind == lastDevice_) return;
  lastDevice_ = kind;
  ++deviceSerial_;
}

// Only a press switches the device; letting go of a key after picking up the gamepad does not
// switch back. The switch comes before the value is set, so callbacks already see the new device.
void InputSystem::OnKey(std::string_view controlName, bool down) {
  if (down) SetLastUsedDevice(InputDeviceKind::Keyboard);
  SetControlValue("<Keyboard>/" + std::string(controlName), down ? 1.0f : 0.0f);
}

void InputSystem::OnGamepadButton(std::string_view name, bool down, int pad) {
  if (down) SetLastUsedDevice(InputDeviceKind::Gamepad);
  SetControl("<Gamepad>/" + std::string(name), Vec2{down ? 1.0f : 0.0f, 0}, pad);
}

// The raw deflection must reach 0.5 before the gamepad counts as used, so a slightly drifting
// stick does not take over from the keyboard.
void InputSystem::OnGamepadStick(std::string_view name, Vec2 value, int pad) {
  if (value.magnitude() >= kPressPoint) SetLastUsedDevice(InputDeviceKind::Gamepad);
  SetControl("<Gamepad>/" + std::string(name), value, pad);
}

void InputSystem::OnGamepadAxis(std::string_view name, float value, int pad) {
  if (std::abs(value) >= kPressPoint) SetLastUsedDevice(InputDeviceKind::Gamepad);
  SetControl("<Gamepad>/" + std::string(name), Vec2{value, 0}, pad);
}

// The pad's values are erased first, then each path it had is set to the strongest value among the
// remaining pads. If pads 0 and 1 both hold a button and pad 1 goes, the value stays 1 and no
// release is delivered. Sorting gives the releases a fixed order.
void InputSystem::OnGamepadRemoved(int pad) {
  const auto it = padControls_.find(pad);
  if (it == padControls_.end()) return;
  std::vector<std::string> paths;
  for (const auto& [path, value] : it->second) paths.push_back(path);
  padControls_.erase(it);
  std::sort(paths.begin(), paths.end());
  // SetNormalized sets gamepadConnected_ whenever a gamepad path changes, releases included, so
  // the flag is saved and put back.
  const bool connected = gamepadConnected_;
  for (const auto& path : paths) SetNormalized(path, StrongestPadValue(path));
  gamepadConnected_ = connected;
}

// Picks one pad's whole vector rather than adding or mixing components; gives zero when no pad has
// a value for the path.
Vec2 InputSystem::StrongestPadValue(const std::string& path) const {
  Vec2 best{};
  for (const auto& [pad, values] : padControls_) {
    const auto it = values.find(path);
    if (it != values.end() && it->second.magnitude() > best.magnitude()) best = it->second;
  }
  return best;
}

void InputSystem::OnGamepadConnected(bool connected) {
  gamepadConnected_ = connected;
  if (connected) return;
  padControls_.clear();
  // A removed gamepad lets go of everything it held.
  std::vector<std::string> held;
  // The paths are collected before any is released, because SetNormalized runs callbacks that may
  // change controls_ during the walk.
  for (const auto& [path, state] : controls_)
    if (StartsWith(path, "<gamepad>/") && state.value != Vec2{}) held.push_back(path);
  std::sort(held.begin(), held.end());
  for (const auto& path : held) SetNormalized(path, {});
  // Repeated because the releases above set the flag back to true.
  gamepadConnected_ = false;
}

void InputSystem::OnFocusLost() {
  // Pointers first, as Up events, so that listeners (on-screen controls) let go as well.
  std::vector<PointerEvent> ups;
  // Collected first, since OnPointer erases from touches_ while handling an Up.
  for (const TouchPoint& touch : touches_) ups.push_back({PointerEventType::Up, touch.pointerId, touch.position});
  if (mouseDown_) ups.push_back({PointerEventType::Up, kMousePointerId, mousePosition_});
  for (const PointerEvent& up : ups) OnPointer(up);
  // Without this, a value held before the focus was lost would win in StrongestPadValue again at
  // the next event for that control.
  padControls_.clear();
  std::vector<std::string> held;
  // Positions are kept: zeroing them would report a pointer move to the origin.
  for (const auto& [path, state] : controls_)
    if (state.value != Vec2{} && !path.ends_with("/position")) held.push_back(path);
  std::sort(held.begin(), held.end());
  const bool gamepad = gamepadConnected_;
  for (const auto& path : held) SetNormalized(path, {});
  gamepadConnected_ = gamepad;
}

bool InputSystem::SetControlValue(std::string_view path, float value) { return SetControl(path, Vec2{value, 0}, 0); }

bool InputSystem::SetControlValue(std::string_view path, Vec2 value) { return SetControl(path, value, 0); }

// True means the path was accepted, even if the value did not change. False means an unreadable
// path or a stick part other than x and y.
bool InputSystem::SetControl(std::string_view path, Vec2 value, int pad) {
  const auto parsed = ParseControlPath(path);
  if (!parsed) {
    Log::Warning("Input: \"" + std::string(path) + "\" is not a control path; ignored");
    return false;
  }
  std::string target = parsed->normalized;
  std::string_view stick, part;
  if (SplitStickPath(parsed->normalized, stick, part) && !part.empty()) {
    // One axis of a stick: change that component of this pad's stick.
    const auto& values = padControls_[pad];
    // Merges into this pad's own stick, not the value in controls_, which may come from another
    // pad. With the stick at (0.3, 0), setting "leftStick/y" to 0.4 gives (0.3, 0.4); the single
    // number arrives in value.x.
    const auto it = values.find(std::string(stick));
    Vec2 whole = it == values.end() ? Vec2{} : it->second;
    if (part == "x")
      whole.x = value.x;
    else if (part == "y")
      whole.y = value.x;
    else {
      Log::Warning("Input: \"" + std::string(path) + "\" can be read but not set; ignored");
      return false;
    }
    target = std::string(stick);
    value = whole;
  }
  // The pad's own value is remembered, but the strongest one is published. With pad 0 at 0.8 on a
  // trigger, pad 1 sending 0.3 leaves 0.8 in place and nothing is delivered.
  if (parsed->device == InputDeviceKind::Gamepad) {
    padControls_[pad][target] = value;
    value = StrongestPadValue(target);
  }
  SetNormalized(target, value);
  return true;
}

// The one place where control values are written. An unchanged value returns false before any
// stamp or callback, so a repeated key-down event has no effect.
bool InputSystem::SetNormalized(const std::string& path, Vec2 value) {
  ControlState& state = controls_[path];
  if (state.value == value) return false;
  const bool wasPressed = state.value.magnitude() >= kPressPoint;
  const bool isPressed = value.magnitude() >= kPressPoint;
  state.value = value;
  if (!wasPressed && isPressed) {
    state.pressedFrame = lastPressFrame_ = frame_;
    // A position's magnitude passes the press point merely by where the pointer is, so it is kept
    // out of the press history.
    if (!path.ends_with("/position")) {
      // Drops the oldest entry to keep the history at kRecentPresses.
      if (recentPresses_.size() >= kRecentPresses) recentPresses_.erase(recentPresses_.begin());
      recentPresses_.emplace_back(++pressSerial_, path);
    }
  }
  if (wasPressed && !isPressed) state.releasedFrame = lastReleaseFrame_ = frame_;
  // Raised before the maps run, so that a binding changed by this event ranks as the most recent
  // one. `state` is not used from here on, as callbacks may change controls_.
  ++serial_;
  if (StartsWith(path, "<gamepad>/")) gamepadConnected_ = true;

  // Named buttons come before the maps, so an action callback that asks GetButtonDown already gets
  // the new state.
  UpdateNamedButtons(path);
  const std::vector<InputActionMap*> maps = maps_;  // callbacks may enable or disable maps
  // IsRegistered compares pointers without dereferencing them, so a map that an earlier callback
  // unregistered is skipped. A map registered during the loop does not receive this change.
  for (InputActionMap* map : maps)
    if (IsRegistered(map)) map->OnControlChanged(path);
  return true;
}

// Lists controls that are still down; one pressed and released within the frame is missing here
// but appears in ControlsPressedSince.
std::vector<std::string> InputSystem::ControlsPressedThisFrame() const {
  std::vector<std::string> out;
  for (const auto& [path, state] : controls_)
    if (state.pressedFrame == frame_ && state.value.magnitude() >= kPressPoint) out.push_back(path);
  std::sort(out.begin(), out.end());
  return out;
}

// Independent of frames: a caller passes the press serial it last saw and gets later presses,
// oldest first, with a repeated control listed once. Presses already dropped from the history are
// not found.
std::vector<std::string> InputSystem::ControlsPressedSince(std::uint64_t serial) const {
  std::vector<std::string> out;
  for (const auto& [n, path] : recentPresses_)
    if (n > serial && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  return out;
}

void InputSystem::OnPointer(const PointerEvent& event) {
  if (event.type == PointerEventType::Down)
    SetLastUsedDevice(event.pointerId == kMousePointerId ? InputDeviceKind::Mouse : InputDeviceKind::Touchscreen);
  if (event.pointerId == kMousePointerId) {
    if (event.type == PointerEventType::Down) mouseDown_ = true;
    if (event.type == PointerEventType::Up) mouseDown_ = false;
    mousePosition_ = event.position;
    // The position is set before the button, so a callback for the press reads where it happened.
    SetNormalized("<mouse>/position", mousePosition_);
    SetNormalized("<mouse>/leftbutton", Vec2{mouseDown_ ? 1.0f : 0.0f, 0});
  } else {
    // touches_ keeps the order in which fingers landed, and the front one supplies the position.
    // When the first of two fingers lifts, the second takes over and press stays 1.
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const TouchPoint& t) { return t.pointerId == event.pointerId; });
    switch (event.type) {
      case PointerEventType::Down:
        // A second Down for a known pointer moves the existing touch instead of adding a
        // duplicate, which a single Up would leave behind.
        if (it == touches_.end())
          touches_.push_back({event.pointerId, event.position, event.position});
        else
          it->position = event.position;
        break;
      case PointerEventType::Move:
        if (it != touches_.end()) it->position = event.position;
        break;
      case PointerEventType::Up:
        if (it != touches_.end()) touches_.erase(it);
        break;
    }
    const bool touched = !touches_.empty();
    // Skipped when the last finger lifts, so the release still reads the last position rather than
    // zero.
    if (touched) SetNormalized("<touchscreen>/position", touches_.front().position);
    SetNormalized("<touchscreen>/press", Vec2{touched ? 1.0f : 0.0f, 0});
  }
  UpdatePointerControls();
  // Listeners run after the controls are up to date. The copy lets a listener add or remove
  // entries, itself included, while its function is still running; the check against the live list
  // skips those removed meanwhile.
  const auto listeners = pointerListeners_;
  for (const auto& held : listeners) {
    const bool stillThere = std::any_of(pointerListeners_.begin(), pointerListeners_.end(),
                                        [&](const auto& entry) { return entry.first == held.first; });
    if (stillThere) held.second(event);
  }
}

void InputSystem::UpdatePointerControls() {
  const bool pressed = !touches_.empty() || mouseDown_;
  // A touch takes precedence over the mouse; with no touch, the pointer is at the last mouse
  // position.
  const Vec2 position = !touches_.empty() ? touches_.front().position : mousePosition_;
  SetNormalized("<pointer>/position", position);
  SetNormalized("<pointer>/press", Vec2{pressed ? 1.0f : 0.0f, 0});
}

int InputSystem::AddPointerListener(std::function<void(const PointerEvent&)> listener) {
  const int id = nextListenerId_++;
  pointerListeners_.emplace_back(id, std::move(listener));
  return id;
}

void InputSystem::RemovePointerListener(int id) {
  std::erase_if(pointerListeners_, [id](const auto& entry) { return entry.first == id; });
}

void InputSystem::SetStickDeadzone(float min, float max) {
  deadzoneMin_ = std::clamp(min, 0.0f, 1.0f);
  deadzoneMax_ = std::clamp(max, deadzoneMin_ + 1e-3f, 1.0f);
}

// Rescales the length and keeps the direction. With the default zone of 0.125 to 0.925, a raw
// (0.525, 0) gives 0.4 / 0.8 = 0.5, and lengths from 0.925 up give 1. The test for length <= 0
// prevents a division by zero when the lower limit is 0.
Vec2 InputSystem::ProcessStick(Vec2 raw) const {
  const float length = raw.magnitude();
  if (length < deadzoneMin_ || length <= 0) return {};
  const float scaled = std::min(1.0f, (length - deadzoneMin_) / (deadzoneMax_ - deadzoneMin_));
  return raw * (scaled / length);
}

// Returns the stored value without the dead zone. Derived stick parts have no entry of their own
// and read as zero here.
Vec2 InputSystem::ReadRawControl(std::string_view path) const {
  const auto parsed = ParseControlPath(path);
  if (!parsed) return {};
  const auto it = controls_.find(parsed->normalized);
  return it == controls_.end() ? Vec2{} : it->second.value;
}

Vec2 InputSystem::ReadControl(std::string_view path) const {
  const auto parsed = ParseControlPath(path);
  if (!parsed) return {};
  const std::string& p = parsed->normalized;
  std::string_view stick, part;
  if (SplitStickPath(p, stick, part)) {
    // The dead zone is applied to the whole stick before it is split, so a raw (0.1, 0.8) keeps
    // its small x although 0.1 alone lies inside the zone. Directions are one-sided: a stick
    // pushed left gives a positive "left" and a zero "right".
    const Vec2 v = ProcessStick(ReadRawControl(stick));
    if (part.empty()) return v;
    if (part == "x") return {v.x, 0};
    if (part == "y") return {v.y, 0};
    if (part == "left") return {std::max(0.0f, -v.x), 0};
    if (part == "right") return {std::max(0.0f, v.x), 0};
    if (part == "up") return {std::max(0.0f, v.y), 0};
    if (part == "down") return {std::max(0.0f, -v.y), 0};
    return {};
  }
  // Composed from the four direction buttons: opposite ones cancel, and right with up gives (1,
  // 1), shortened to about (0.71, 0.71).
  if (p == "<gamepad>/dpad") {
    const auto button = [&](std::string_view name) {
      const auto it = controls_.find("<gamepad>/dpad/" + std::string(name));
      return it == controls_.end() ? 0.0f : std::clamp(it->second.value.x, 0.0f, 1.0f);
    };
    const Vec2 v{button("right") - button("left"), button("up") - button("down")};
    return v.magnitude() > 1.0f ? v.normalized() : v;
  }
  const auto it = controls_.find(p);
  return it == controls_.end() ? Vec2{} : it->second.value;
}

bool InputSystem::IsKeyDown(std::string_view key) const {
  return ReadControl("<keyboard>/" + std::string(key)).magnitude() >= kPressPoint;
}

// Looks the path up as it stands, so it must already be normalised. The stamp outlives the press:
// a control tapped within one frame reports both pressed and released.
bool InputSystem::WasPressedThisFrame(const std::string& normalizedPath) const {
  const auto it = controls_.find(normalizedPath);
  return it != controls_.end() && it->second.pressedFrame == frame_;
}

bool InputSystem::WasReleasedThisFrame(const std::string& normalizedPath) const {
  const auto it = controls_.find(normalizedPath);
  return it != controls_.end() && it->second.releasedFrame == frame_;
}

// ---------------------------------------------------------------- named buttons

void InputSystem::SetButtonBindings(std::string_view name, std::vector<std::string> paths) {
  NamedButton button;
  for (const auto& path : paths) {
    const auto parsed = ParseControlPath(path);
    if (!parsed) {
      Log::Warning("Input button \"" + std::string(name) + "\": \"" + path + "\" is not a control path; ignored");
      continue;
    }
    button.paths.push_back(parsed->normalized);
  }
  // Takes a control that is already held as the starting state without stamping downFrame, so
  // binding a held key is not itself a press.
  for (const auto& path : button.paths) button.pressed |= ReadControl(path).magnitude() >= kPressPoint;
  buttons_[ToLowerAscii(name)] = std::move(button);
}

void InputSystem::UpdateNamedButtons(const std::string& changedPath) {
  for (auto& [name, button] : buttons_) {
    // A change is stored under the stick's path while a button may be bound to one of its
    // directions, hence an overlap test instead of equality.
    const bool affected = std::any_of(button.paths.begin(), button.paths.end(),
                                      [&](const std::string& p) { return ControlPathsOverlap(p, changedPath); });
    if (!affected) continue;
    bool pressed = false;
    // The paths act as one button: with Enter held, pressing the gamepad's south button gives
    // "Accept" no second down, and the up comes when both are released.
    for (const auto& path : button.paths) pressed |= ReadControl(path).magnitude() >= kPressPoint;
    if (pressed && !button.pressed) button.downFrame = frame_;
    if (!pressed && button.pressed) button.upFrame = frame_;
    button.pressed = pressed;
  }
}

const InputSystem::NamedButton* InputSystem::FindButton(std::string_view name) const {
  const auto it = buttons_.find(ToLowerAscii(name));
  if (it != buttons_.end()) return &it->second;
  // The lookup ignores case, but the list of reported names does not, so each spelling of a
  // missing name is logged once rather than every frame.
  const std::string key(name);
  if (std::find(warnedButtons_.begin(), warnedButtons_.end(), key) == warnedButtons_.end()) {
    warnedButtons_.push_back(key);
    Log::Error("Input button \"" + key + "\" is not set up");
  }
  return nullptr;
}

bool InputSystem::GetButton(std::string_view name) {
  const NamedButton* button = Instance().FindButton(name);
  return button && button->pressed;
}

bool InputSystem::GetButtonDown(std::string_view name) {
  const InputSystem& system = Instance();
  const NamedButton* button = system.FindButton(name);
  // Holds for the rest of the frame, even if the button has been released again by then.
  return button && button->downFrame == system.frame_;
}

bool InputSystem::GetButtonUp(std::string_view name) {
  const InputSystem& system = Instance();
  const NamedButton* button = system.FindButton(name);
  return button && button->upFrame == system.frame_;
}

// ---------------------------------------------------------------- maps

void InputSystem::RegisterMap(InputActionMap* map) {
  // A map listed twice would receive each change twice. Maps are told of changes in the order they
  // were registered.
  if (!IsRegistered(map)) maps_.push_back(map);
}

// May be called from within a callback, since SetNormalized walks a copy of maps_.
void InputSystem::UnregisterMap(InputActionMap* map) { std::erase(maps_, map); }

bool InputSystem::IsRegistered(const InputActionMap* map) const {
  return std::find(maps_.begin(), maps_.end(), map) != maps_.end();
}

}  // namespace engine
