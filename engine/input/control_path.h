#pragma once
// Control paths name one control of one device: "<Keyboard>/space", "<Gamepad>/leftStick",
// "<Gamepad>/leftStick/left". Matching is case-insensitive; internally every path is kept in
// its normalised form: lower case, no blanks, no trailing slash ("<keyboard>/leftarrow").
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The devices a path may name.
enum class InputDeviceKind { Keyboard, Gamepad, Mouse, Pointer, Touchscreen };

struct ControlPath {
  InputDeviceKind device = InputDeviceKind::Keyboard;
  std::string normalized;  // "<gamepad>/leftstick/left"
  std::string control;     // the part after the device: "leftstick/left"
};

// Parses "<Device>/control[/sub]". Answers nothing for anything else (no device, unknown device,
// empty control).
std::optional<ControlPath> ParseControlPath(std::string_view path);

// "keyboard", "gamepad", ... as written inside the angle brackets (lower case).
std::string_view DeviceKindName(InputDeviceKind kind);
std::optional<InputDeviceKind> DeviceKindFromName(std::string_view name);

std::string ToLowerAscii(std::string_view text);

// True when a change of the control `changed` can change what `bound` reads: the same control, a
// part of it ("<gamepad>/leftstick/left" when "<gamepad>/leftstick" moved) or the whole of it
// ("<gamepad>/dpad" when "<gamepad>/dpad/up" was pressed). Both paths normalised.
bool ControlPathsOverlap(std::string_view bound, std::string_view changed);

// True when the path names a control the keyboard or gamepad backends report ("<Keyboard>/q",
// "<Gamepad>/buttonWest", "<Gamepad>/leftStick/left"), or a pointer, mouse or touch control.
// A binding override naming anything else is refused.
bool IsKnownControlPath(std::string_view path);

}  // namespace engine
