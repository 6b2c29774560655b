#pragma once
// The player's own key and button choices for the "Character" actions, kept as binding
// overrides on top of the embedded action document (which never changes). Stored under their
// own key of the key-value store, "QuoltBindings", by binding id:
//
//   { "overrides": { "<binding id>": "<Keyboard>/q", ... } }
//
// Every QuoltInputs applies them when it is made, and a change reaches the live ones at once.
// A stored override whose binding id is unknown or whose path names no known control is dropped
// with one warning line per override. Rebinding a control that another slot of the same device
// uses gives that slot the old control (a swap: nothing is ever left unbound).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/control_path.h"

namespace engine {
class InputActionAsset;
}

namespace game {

enum class BindingDevice { keyboard, gamepad };

// One line of the remapping screen: an action (or one direction of walking) with its keyboard
// binding and, where a button makes sense, its gamepad binding.
struct RebindSlot {
  std::string action;       // "Jump"
  std::string labelKey;     // language key of its name
  std::string placeholder;  // "{Jump}" in texts that name its control
  std::string keyboardId;   // binding ids in the "Character" map
  std::string gamepadId;    // empty: not rebindable on the gamepad (walking uses the stick)
};

class BindingOverrides {
 public:
  static constexpr std::string_view kKey = "QuoltBindings";

  static const std::vector<RebindSlot>& Slots();

  // Binding id → path, as stored; unreadable entries dropped (each with one warning when `warn`).
  static std::map<std::string, std::string> Load(bool warn = true);
  static void Save(const std::map<std::string, std::string>& overrides);

  // Applies the stored overrides to an asset built from the embedded document.
  static void ApplyTo(engine::InputActionAsset& asset, const std::map<std::string, std::string>& overrides);

  // The control a slot uses now (normalised path; empty when the slot has none on that device).
  static std::string CurrentPath(const RebindSlot& slot, BindingDevice device);
  static std::string DefaultPath(const RebindSlot& slot, BindingDevice device);
  // Whether `path` may be given to a slot of `device` (its device, a button, not reserved:
  // Escape cancels, F11 is fullscreen, Start pauses).
  static bool Accepts(BindingDevice device, std::string_view path);
  // Gives the slot `path`; a slot of the same device that used it gets the slot's old control.
  // False (nothing changes) when the path is not accepted.
  static bool Rebind(const RebindSlot& slot, BindingDevice device, std::string_view path);
  static void ResetToDefaults();

  // Counts changes (texts naming controls refresh when it moves).
  static unsigned Revision();
};

// What the player reads for a control: "Z", "Space", "←", "A", "LB" (normalised or not).
std::string ControlDisplayName(std::string_view path);

// Texts that name controls carry placeholders, "{Jump}", "{Increase}", "{Decrease}",
// "{Change}", "{Accept}", "{Walk}": filled with the current binding on the device the player
// uses now (keyboard, gamepad), or with the on-screen button's icon on a touch screen.
std::string FillControlPlaceholders(std::string_view text);
std::string FillControlPlaceholders(std::string_view text, engine::InputDeviceKind device);

}  // namespace game
