/*
 * Turns binding text such as <Gamepad>/leftStick/x into a device kind and a lowercase control
 * path, and tests whether two paths name the same control or one contains the other.
 * ControlPathsOverlap compares its texts exactly as given, so both should be in the `normalized`
 * form that ParseControlPath builds.
 */
#include "engine/input/control_path.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {
// Serves lookups in both directions. Names must be lowercase, because DeviceKindFromName lowers
// its input before comparing.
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
  // The unsigned cast matters: std::tolower is undefined for negative char values.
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
  // Whitespace is dropped inside names too, so "< Mouse > / left Button" becomes
  // "<mouse>/leftbutton".
  std::string text;
  text.reserve(path.size());
  for (char c : path)
    if (!std::isspace(static_cast<unsigned char>(c))) text.push_back(c);
  if (text.size() < 4 || text.front() != '<') return std::nullopt;
  const auto close = text.find('>');
  if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != '/') return std::nullopt;
  const auto device = DeviceKindFromName(std::string_view(text).substr(1, close - 1));
  if (!device) return std::nullopt;
  std::string control = ToLowerAscii(std::string_view(text).substr(close + 2));
  while (!control.empty() && control.back() == '/') control.pop_back();
  // Trailing slashes are forgiven above, but an empty segment elsewhere, as in "<mouse>/a//b", is
  // refused.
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
    // The slash test ends a match at a whole segment: "<gamepad>/leftstick" contains
    // "<gamepad>/leftstick/x" but not "<gamepad>/leftstickpress".
    return whole.size() > prefix.size() && whole.substr(0, prefix.size()) == prefix && whole[prefix.size()] == '/';
  };
  return isPrefix(bound, changed) || isPrefix(changed, bound);
}

}  // namespace engine
