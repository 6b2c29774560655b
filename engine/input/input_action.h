#pragma once
// Input actions built from an action document (JSON):
//
//   { "name": "...", "maps": [ { "name", "id", "actions": [...], "bindings": [...] } ],
//     "controlSchemes": [] }
//   action:  { "name", "type": "Button" | "Value" | "PassThrough", "id", "expectedControlType",
//              "processors", "interactions" }
//   binding: { "name", "id", "path", "interactions", "processors", "groups", "action",
//              "isComposite", "isPartOfComposite" }
//
// A plain binding's path is a control path ("<Keyboard>/space"). A composite binding's path is
// the composite's kind, "2DVector" (parts "up", "down", "left", "right") or "1DAxis" (parts
// "negative", "positive"); its parts follow it directly in the bindings array.
//
// Phases, per action type, evaluated whenever a bound control changes (the frame's input phase):
//   Button       press (actuation reaches 0.5): started, then performed, once per press;
//                holding delivers nothing more; release (below 0.375): canceled.
//   Value        first actuation: started, then performed; every further change while actuated:
//                performed; return to zero: canceled (the value read is zero).
//   PassThrough  every change of the value, the return to zero included: performed.
//
// Several bindings of one action: the binding with the largest actuation (vector length) drives
// the action; between equally actuated bindings the one that changed most recently wins. A
// 2DVector gives (right - left, up - down), shortened to length 1 when longer; a 1DAxis gives
// positive - negative (so both or neither give 0). Sticks read through the system's radial dead
// zone.
//
// A disabled map delivers no callbacks; enabling or disabling delivers none either (enabling takes
// the controls' current state as the starting point: a key held while its map is enabled performs
// only on its next press).
//
// A malformed document never throws: every bad part (not JSON, a missing field, an unknown type,
// composite or part) is one error line and is left out; the rest is built.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

std::string_view InputActionTypeName(InputActionType type);
std::string_view InputActionPhaseName(InputActionPhase phase);

class InputAction;
class InputActionMap;
class InputActionAsset;

// One entry of a map's "bindings" array, as read from the document.
struct InputBinding {
  std::string name;  // composite's name, or a part's name ("left")
  std::string id;
  std::string path;          // as written ("<Keyboard>/a", "2DVector", "")
  std::string overridePath;  // set by ApplyBindingOverride; empty: the document's path
  std::string action;
  std::vector<std::string> groups;
  bool isComposite = false;
  bool isPartOfComposite = false;
  // The path in use: the override when there is one.
  const std::string& effectivePath() const { return overridePath.empty() ? path : overridePath; }
};

// What a callback receives: the phase, the action and its value at that moment.
class InputCallbackContext {
 public:
  InputCallbackContext(InputAction& action, InputActionPhase phase, Vec2 value, std::string control)
      : action_(&action), phase_(phase), value_(value), control_(std::move(control)) {}

  InputActionPhase phase() const { return phase_; }
  bool started() const { return phase_ == InputActionPhase::Started; }
  bool performed() const { return phase_ == InputActionPhase::Performed; }
  bool canceled() const { return phase_ == InputActionPhase::Canceled; }
  InputAction& action() const { return *action_; }
  // The normalised path of the control whose change caused this callback ("<keyboard>/a").
  const std::string& control() const { return control_; }

  // float reads the x component (a button reads 1 pressed, 0 released); Vec2 reads the vector.
  template <class T>
  T ReadValue() const {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2>, "ReadValue<float> or ReadValue<Vec2>");
    if constexpr (std::is_same_v<T, float>)
      return value_.x;
    else
      return value_;
  }
  bool ReadValueAsButton() const { return value_.magnitude() >= 0.5f; }

 private:
  InputAction* action_;
  InputActionPhase phase_;
  Vec2 value_;
  std::string control_;
};

// The handlers of one phase of one action, called in the order they were added. A handler may add
// or remove handlers (also itself) while it runs; removed ones are not called afterwards.
class InputActionEvent {
 public:
  using Handler = std::function<void(const InputCallbackContext&)>;

  // `owner` tags the handler so that Remove(owner) can take it off again.
  void Add(Handler handler, const void* owner = nullptr);
  // Removes the first handler added with `owner`; false when there is none.
  bool Remove(const void* owner);
  InputActionEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  friend class InputAction;
  // Stops early when `alive` turns false (a handler destroyed the action).
  void Invoke(const InputCallbackContext& context, const std::shared_ptr<bool>& alive);
  struct Entry {
    Handler handler;
    const void* owner;
    std::uint64_t serial;
  };
  std::vector<Entry> entries_;
  std::uint64_t nextSerial_ = 1;
};

class InputAction {
 public:
  using CallbackContext = InputCallbackContext;

  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expectedControlType_; }
  InputActionMap* actionMap() const { return map_; }
  // This action's entries of the map's bindings (composites with their parts), document order.
  std::vector<const InputBinding*> bindings() const;

  bool enabled() const;
  // Disabled while the map is; Waiting, Started (a Value between its phases) or Performed (held).
  InputActionPhase phase() const;
  template <class T>
  T ReadValue() const {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2>, "ReadValue<float> or ReadValue<Vec2>");
    if constexpr (std::is_same_v<T, float>)
      return value_.x;
    else
      return value_;
  }
  bool IsPressed() const { return enabled() && value_.magnitude() >= kPressPoint; }

  InputActionEvent started;
  InputActionEvent performed;
  InputActionEvent canceled;

  static constexpr float kPressPoint = 0.5f;
  static constexpr float kReleasePoint = 0.375f;

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  friend class InputSystem;

  enum class Composite { None, Vector2D, Axis1D };
  struct Part {
    int direction = 0;  // 2DVector: 0 up, 1 down, 2 left, 3 right; 1DAxis: 0 negative, 1 positive
    std::string path;   // normalised; empty when the part is unbound
    std::vector<std::string> groups;
  };
  struct Source {
    Composite composite = Composite::None;
    std::string path;  // plain binding: normalised control path
    std::vector<std::string> groups;
    std::vector<Part> parts;
    Vec2 value{};
    std::uint64_t changedAt = 0;  // event serial of the last change of `value`
  };

  InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
              std::string expectedControlType);

  Vec2 ReadSource(const Source& source) const;
  bool PathActive(std::string_view normalizedPath, const std::vector<std::string>& groups) const;
  bool AffectedBy(std::string_view changedPath) const;
  // Reads the bound controls and delivers the phases that the change calls for.
  void Evaluate(const std::string& changedPath);
  // Takes the controls' current state as the starting point, without callbacks.
  void Baseline();
  void Deliver(InputActionEvent& event, InputActionPhase phase, Vec2 value, const std::string& control);
  Vec2 Resolve();

  InputActionMap* map_;
  std::string name_;
  std::string id_;
  InputActionType type_;
  std::string expectedControlType_;
  std::vector<std::size_t> bindingIndices_;
  std::vector<Source> sources_;
  Vec2 value_{};
  bool inProgress_ = false;      // Button: held after performing; Value: between started and canceled
  bool waitForRelease_ = false;  // Button held when its map was enabled
};

class InputActionMap {
 public:
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;
  ~InputActionMap();

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionAsset* asset() const { return asset_; }
  std::vector<InputAction*> actions() const;
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  // By name (case-insensitive) or id; nullptr when missing (logged when `logIfNotFound`).
  InputAction* FindAction(std::string_view nameOrId, bool logIfNotFound = false) const;

  bool enabled() const { return enabled_; }
  void Enable();
  void Disable();

  // Binding overrides: binding `index` (of bindings()) reads `path` instead of the document's
  // path; the document itself is untouched. Only plain bindings and composite parts take one.
  // False (and nothing changes) for a bad index, a composite, or a path that is not a known
  // control. An enabled map takes the new controls' state as its starting point.
  bool ApplyBindingOverride(std::size_t index, std::string_view path);
  void RemoveBindingOverride(std::size_t index);
  void RemoveAllBindingOverrides();
  // The index of the binding with this id; nothing when there is none.
  std::optional<std::size_t> FindBindingIndex(std::string_view id) const;

 private:
  friend class InputActionAsset;
  // The normalised path a source or part of an action reads for binding `index`.
  std::string* BoundPathOf(std::size_t index);
  friend class InputAction;
  friend class InputSystem;
  InputActionMap(InputActionAsset* asset, std::string name, std::string id);
  void OnControlChanged(const std::string& changedPath);
  void Reevaluate();  // after a change of the asset's binding mask or devices

  InputActionAsset* asset_;
  std::string name_;
  std::string id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  std::vector<InputBinding> bindings_;
  bool enabled_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // false once destroyed
};

class InputActionAsset {
 public:
  // Never null; a document that cannot be read gives an asset without maps (and error lines).
  static std::unique_ptr<InputActionAsset> FromJson(std::string_view json);

  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;
  ~InputActionAsset();

  const std::string& name() const { return name_; }
  std::vector<InputActionMap*> actionMaps() const;
  InputActionMap* FindActionMap(std::string_view nameOrId, bool logIfNotFound = false) const;
  // "Map/Action", or an action name searched in every map in order.
  InputAction* FindAction(std::string_view path, bool logIfNotFound = false) const;
  bool Contains(const InputAction& action) const;
  // Every action of every map, maps in order.
  std::vector<InputAction*> actions() const;

  void Enable();
  void Disable();

  // Binding mask: when set, only bindings (and composite parts) whose groups hold this group take
  // part. Devices: when set, only controls of these device kinds ("Keyboard", "Gamepad", ...).
  const std::optional<std::string>& bindingMask() const { return bindingMask_; }
  void SetBindingMask(std::optional<std::string> group);
  const std::optional<std::vector<std::string>>& devices() const { return devices_; }
  void SetDevices(std::optional<std::vector<std::string>> deviceNames);
  const std::vector<std::string>& controlSchemes() const { return controlSchemes_; }

 private:
  friend class InputAction;
  InputActionAsset() = default;
  void Parse(std::string_view json);

  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<std::string> controlSchemes_;
  std::optional<std::string> bindingMask_;
  std::optional<std::vector<std::string>> devices_;
};

}  // namespace engine
