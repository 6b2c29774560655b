#pragma once
// The device-neutral input state: every control of the keyboard, gamepad, mouse, pointer and touch
// screen is a value (buttons 0 or 1, sticks 2D) under its control path. Device backends (SDL),
// on-screen controls and recorded replays all feed it through the same calls, and every change is
// evaluated at once against the enabled action maps and the named buttons, in a fixed order
// (maps in the order they were enabled, actions and bindings in document order).
//
// Keyboard keys use the action document's names: "a".."z", "0".."9", "space", "enter",
// "escape", "tab", "backspace", "leftArrow", "rightArrow", "upArrow", "downArrow", "leftShift",
// "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt", "numpadEnter", "f1".."f12", ...
// Gamepad: "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "start", "select",
// "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress", "dpad/up", "dpad/down",
// "dpad/left", "dpad/right" (read together as the vector "dpad"), the sticks "leftStick" and
// "rightStick" (y up; parts "x", "y", "left", "right", "up", "down") and the triggers
// "leftTrigger", "rightTrigger" (0..1). Sticks read through a radial dead zone: lengths below
// 0.125 read 0, lengths from 0.925 read 1, in between rescaled; the direction is kept.
// Pointer: "<Pointer>/press", "<Pointer>/position" (the first pointer down); "<Mouse>/leftButton",
// "<Mouse>/position"; "<Touchscreen>/press", "<Touchscreen>/position" (the first touch).
//
// Frames: the frame loop calls BeginFrame() at the start of its input phase, then feeds the
// frame's device events. "Pressed this frame" and GetButtonDown answer for presses since then.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "engine/core/pointer_id.h"

#include "engine/core/math.h"
#include "engine/input/control_path.h"

namespace engine {

class InputActionMap;
class InputSystem;

enum class PointerEventType { Down, Up, Move };

// Positions are window pixels, x right, y down.
struct PointerEvent {
  PointerEventType type = PointerEventType::Move;
  int pointerId = kMousePointerId;  // the mouse, or a finger id (0, 1, ...)
  Vec2 position{};
};

struct TouchPoint {
  int pointerId = 0;
  Vec2 position{};
  Vec2 startPosition{};
};

// Read-only view of the keyboard's keys.
class Keyboard {
 public:
  bool IsKeyDown(std::string_view key) const;
  bool WasPressedThisFrame(std::string_view key) const;
  bool WasReleasedThisFrame(std::string_view key) const;

 private:
  friend class InputSystem;
  explicit Keyboard(const InputSystem& system) : system_(&system) {}
  const InputSystem* system_;
};

// Read-only view of the gamepad (all connected controllers feed one gamepad).
class Gamepad {
 public:
  bool IsButtonDown(std::string_view button) const;
  bool WasPressedThisFrame(std::string_view button) const;
  Vec2 leftStick() const;   // dead zone applied
  Vec2 rightStick() const;  // dead zone applied

 private:
  friend class InputSystem;
  explicit Gamepad(const InputSystem& system) : system_(&system) {}
  const InputSystem* system_;
};

class InputSystem {
 public:
  static InputSystem& Instance();
  // Back to the starting state: nothing actuated, no touches, frame 0, keyboard present, no
  // gamepad, default dead zone and named buttons. Enabled maps stay enabled and registered.
  static void Reset();

  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // --- frame ---
  void BeginFrame();
  std::int64_t frame() const { return frame_; }

  // --- device events (each change is evaluated at once) ---
  void OnKey(std::string_view controlName, bool down);
  // Several controllers feed the one gamepad. Each `pad` (the backend's number for a controller;
  // 0 for SetControlValue: on-screen controls and replays) keeps its own controls, and the gamepad
  // reads, per control, the pad that actuates it most: one pad's release or resting stick does not
  // undo what another pad holds.
  void OnGamepadButton(std::string_view name, bool down, int pad = 0);
  void OnGamepadStick(std::string_view name, Vec2 value, int pad = 0);
  void OnGamepadAxis(std::string_view name, float value, int pad = 0);  // triggers, "leftStick/x"
  // false: every pad lets go of everything.
  void OnGamepadConnected(bool connected);
  // A controller was unplugged: what it held lets go; the other pads' controls stay.
  void OnGamepadRemoved(int pad);
  void OnPointer(const PointerEvent& event);
  // The window lost the focus: the releases of what is held now may never arrive, so every key,
  // gamepad control and pointer lets go at once (pointer listeners get an Up per pointer down).
  // Positions keep their values.
  void OnFocusLost();
  // The generic entry (on-screen controls, replays): "<Gamepad>/leftStick", "<Keyboard>/space".
  // False (and a warning) for a path that names no device control.
  bool SetControlValue(std::string_view path, float value);
  bool SetControlValue(std::string_view path, Vec2 value);

  // --- state ---
  // The controls (normalised paths) that went down in this frame, in path order: what a
  // "press the new key" screen listens for.
  std::vector<std::string> ControlsPressedThisFrame() const;
  // Every press (a control going past the press point) gets the next serial number; the last
  // presses are kept, so a reader that remembers pressSerial() sees what went down since, taps
  // between two frames included, whatever the frame counter does.
  std::uint64_t pressSerial() const { return pressSerial_; }
  std::vector<std::string> ControlsPressedSince(std::uint64_t serial) const;
  // The value a binding to `path` reads (dead zone applied, parts of sticks derived).
  Vec2 ReadControl(std::string_view path) const;
  // The value last set for `path`, unprocessed (zero for derived or unknown paths).
  Vec2 ReadRawControl(std::string_view path) const;
  bool IsKeyDown(std::string_view key) const;
  // nullptr when the device is not present.
  const Keyboard* keyboard() const { return keyboardPresent_ ? &keyboard_ : nullptr; }
  const Gamepad* gamepad() const { return gamepadConnected_ ? &gamepad_ : nullptr; }
  void SetKeyboardPresent(bool present) { keyboardPresent_ = present; }
  const std::vector<TouchPoint>& touches() const { return touches_; }
  // Listeners receive every pointer event after the controls are updated; answers an id.
  int AddPointerListener(std::function<void(const PointerEvent&)> listener);
  void RemovePointerListener(int id);

  void SetStickDeadzone(float min, float max);

  // --- named buttons, polled ---
  // "Accept" is bound to "<Keyboard>/enter", "<Keyboard>/numpadEnter" and "<Gamepad>/buttonSouth".
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  void SetButtonBindings(std::string_view name, std::vector<std::string> paths);

  // The device the player used last: a key pressed (Keyboard), a controller's button pressed or
  // stick pushed past half way (Gamepad), a finger down (Touchscreen) or a mouse button down
  // (Mouse). The generic SetControlValue (on-screen controls, replays) changes nothing. Keyboard
  // until anything else is used; deviceSerial() counts the changes.
  InputDeviceKind lastUsedDevice() const { return lastDevice_; }
  void SetLastUsedDevice(InputDeviceKind kind);
  std::uint64_t deviceSerial() const { return deviceSerial_; }

  // Serial number of the last control change (0 before any).
  std::uint64_t eventSerial() const { return serial_; }

 private:
  friend class InputActionMap;
  friend class Keyboard;
  friend class Gamepad;

  InputSystem();
  void ResetState();
  void RegisterMap(InputActionMap* map);
  void UnregisterMap(InputActionMap* map);
  bool IsRegistered(const InputActionMap* map) const;
  bool SetNormalized(const std::string& normalizedPath, Vec2 value);
  bool SetControl(std::string_view path, Vec2 value, int pad);
  // The value of the pad that actuates the gamepad control most (the lowest pad among equals).
  Vec2 StrongestPadValue(const std::string& normalizedPath) const;
  bool WasPressedThisFrame(const std::string& normalizedPath) const;
  bool WasReleasedThisFrame(const std::string& normalizedPath) const;
  Vec2 ProcessStick(Vec2 raw) const;
  void UpdateNamedButtons(const std::string& changedPath);
  void UpdatePointerControls();

  struct ControlState {
    Vec2 value{};
    std::int64_t pressedFrame = -1;
    std::int64_t releasedFrame = -1;
  };
  struct NamedButton {
    std::vector<std::string> paths;  // normalised
    bool pressed = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
  };
  const NamedButton* FindButton(std::string_view name) const;

  std::unordered_map<std::string, ControlState> controls_;
  std::map<int, std::unordered_map<std::string, Vec2>> padControls_;  // raw gamepad values per pad
  std::map<std::string, NamedButton> buttons_;                        // key: lower-case name
  mutable std::vector<std::string> warnedButtons_;
  std::vector<InputActionMap*> maps_;
  std::vector<TouchPoint> touches_;
  std::vector<std::pair<int, std::function<void(const PointerEvent&)>>> pointerListeners_;
  int nextListenerId_ = 1;
  bool mouseDown_ = false;
  Vec2 mousePosition_{};
  std::int64_t frame_ = 0;
  // The last frame any control was pressed or released on: a key asked on any other frame
  // needs no look-up.
  std::int64_t lastPressFrame_ = -1;
  std::int64_t lastReleaseFrame_ = -1;
  std::uint64_t serial_ = 0;
  std::uint64_t pressSerial_ = 0;
  std::vector<std::pair<std::uint64_t, std::string>> recentPresses_;  // the last kRecentPresses
  static constexpr std::size_t kRecentPresses = 32;
  float deadzoneMin_ = 0.125f;
  float deadzoneMax_ = 0.925f;
  bool keyboardPresent_ = true;
  bool gamepadConnected_ = false;
  InputDeviceKind lastDevice_ = InputDeviceKind::Keyboard;
  std::uint64_t deviceSerial_ = 0;
  Keyboard keyboard_{*this};
  Gamepad gamepad_{*this};
};

}  // namespace engine
