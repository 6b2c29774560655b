/*
 * Turns the text of a control path into a device kind and a control name, and compares such paths.
 * ParseControlPath does the normalising that the rest leans on: IsKnownControlPath parses first
 * and looks the lower-case control name up in its lists, while ControlPathsOverlap compares plain
 * text and so needs paths already normalised. Device names go through one table in both
 * directions.
 */
#include "engine/input/control_path.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {
namespace {
// Names must be lower case here, because DeviceKindFromName lowers its input but not the table's
// side before comparing.
constexpr std::array<std::pair<std::string_view, InputDeviceKind>, 5> kDevices{{
    {"keyboard", InputDeviceKind::Keyboard},
    {"gamepad", InputDeviceKind::Gamepad},
    {"mouse", InputDeviceKind::Mouse},
    {"pointer", InputDeviceKind::Pointer},
    {"touchscreen", InputDeviceKind::Touchscreen},
}};
}  // namespace

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  // tolower takes the value of an unsigned char or EOF; a plain char may be negative for bytes
  // above 127, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view DeviceKindName(InputDeviceKind kind) {
  for (const auto& [name, k] : kDevices)
    if (k == kind) return name;
  return "";
}

std::optional<InputDeviceKind> DeviceKindFromName(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  for (const auto& [n, k] : kDevices)
    if (n == lower) return k;
  return std::nullopt;
}

std::optional<ControlPath> ParseControlPath(std::string_view path) {
  std::string text;
  text.reserve(path.size());
  // Blanks go from everywhere, not just the ends, so "<Gamepad>/left Stick" and
  // "<Gamepad>/leftStick" parse alike.
  for (char c : path)
    if (!std::isspace(static_cast<unsigned char>(c))) text.push_back(c);
  if (text.size() < 4 || text.front() != '<') return std::nullopt;
  const auto close = text.find('>');
  // The slash must follow the bracket directly; the length test has to come before text[close + 1]
  // is read.
  if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != '/') return std::nullopt;
  // For "<Gamepad>/dpad" close is 8, so 7 characters from index 1 give the device and the control
  // starts at index 10.
  const auto device = DeviceKindFromName(std::string_view(text).substr(1, close - 1));
  if (!device) return std::nullopt;
  std::string control = ToLowerAscii(std::string_view(text).substr(close + 2));
  while (!control.empty() && control.back() == '/') control.pop_back();
  // Trailing slashes are gone by now; a leading or doubled one would leave an empty step inside
  // the path.
  if (control.empty() || control.front() == '/' || control.find("//") != std::string::npos) return std::nullopt;
  ControlPath out;
  out.device = *device;
  out.control = control;
  out.normalized = "<" + std::string(DeviceKindName(*device)) + ">/" + control;
  return out;
}

bool ControlPathsOverlap(std::string_view bound, std::string_view changed) {
  if (bound == changed) return true;
  const auto isPrefix = [](std::string_view whole, std::string_view prefix) {
    // The character after the prefix must be a slash, so leftstick covers leftstick/left but not
    // leftstickpress.
    return whole.size() > prefix.size() && whole.substr(0, prefix.size()) == prefix && whole[prefix.size()] == '/';
  };
  return isPrefix(bound, changed) || isPrefix(changed, bound);
}

bool IsKnownControlPath(std::string_view path) {
  const auto parsed = ParseControlPath(path);
  if (!parsed) return false;
  const std::string& c = parsed->control;
  switch (parsed->device) {
    case InputDeviceKind::Keyboard: {
      if (c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= '0' && c[0] <= '9'))) return true;
      static constexpr std::string_view kFunctionKeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                           "f7", "f8", "f9", "f10", "f11", "f12"};
      for (std::string_view f : kFunctionKeys)
        if (c == f) return true;
      static constexpr std::string_view kKeys[] = {
          "enter",     "numpadenter", "escape",       "backspace",  "tab",       "space",   "minus",
          "equals",    "leftbracket", "rightbracket", "backslash",  "semicolon", "quote",   "backquote",
          "comma",     "period",      "slash",        "insert",     "home",      "pageup",  "delete",
          "end",       "pagedown",    "rightarrow",   "leftarrow",  "downarrow", "uparrow", "leftctrl",
          "leftshift", "leftalt",     "rightctrl",    "rightshift", "rightalt"};
      for (std::string_view k : kKeys)
        if (c == k) return true;
      return false;
    }
    case InputDeviceKind::Gamepad: {
      static constexpr std::string_view kControls[] = {
          "buttonsouth",  "buttoneast",    "buttonwest",     "buttonnorth",     "start",       "select",
          "leftshoulder", "rightshoulder", "leftstickpress", "rightstickpress", "dpad",        "dpad/up",
          "dpad/down",    "dpad/left",     "dpad/right",     "lefttrigger",     "righttrigger"};
      for (std::string_view k : kControls)
        if (c == k) return true;
      // A stick may be named whole, by axis or by one direction; dpad, listed above, has no x or y
      // form.
      for (std::string_view stick : {std::string_view("leftstick"), std::string_view("rightstick")}) {
        if (c == stick) return true;
        for (std::string_view part : {"x", "y", "left", "right", "up", "down"})
          if (c == std::string(stick) + "/" + std::string(part)) return true;
      }
      return false;
    }
    case InputDeviceKind::Mouse: return c == "leftbutton" || c == "position";
    case InputDeviceKind::Pointer:
    case InputDeviceKind::Touchscreen: return c == "press" || c == "position";
  }
  return false;
}

}  // namespace engine
