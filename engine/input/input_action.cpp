/*
 * Builds input actions from a JSON text and turns control changes into started, performed and
 * canceled callbacks. Parse fills each map with actions, and each action with sources that hold
 * normalised paths. An enabled map is registered with InputSystem; OnControlChanged picks the
 * affected actions, Evaluate has Resolve reduce their sources to one Vec2, compares it with the
 * stored state and calls the handlers through Deliver. Handlers may disable or destroy the map, so
 * the code rechecks enabled_ and a shared alive flag after callbacks.
 */
#include "engine/input/input_action.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/input/control_path.h"
#include "engine/input/input_system.h"
#include "engine/log.h"

namespace engine {

using nlohmann::json;

std::string_view InputActionTypeName(InputActionType type) {
  switch (type) {
    case InputActionType::Value: return "Value";
    case InputActionType::Button: return "Button";
    case InputActionType::PassThrough: return "PassThrough";
  }
  return "";
}

std::string_view InputActionPhaseName(InputActionPhase phase) {
  switch (phase) {
    case InputActionPhase::Disabled: return "Disabled";
    case InputActionPhase::Waiting: return "Waiting";
    case InputActionPhase::Started: return "Started";
    case InputActionPhase::Performed: return "Performed";
    case InputActionPhase::Canceled: return "Canceled";
  }
  return "";
}

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return ToLowerAscii(a) == ToLowerAscii(b); }

std::optional<InputActionType> ParseActionType(std::string_view text) {
  // Comparing with InputActionTypeName keeps the accepted texts equal to the printed ones, in any
  // case: "button" and "Button" both work.
  for (auto type : {InputActionType::Value, InputActionType::Button, InputActionType::PassThrough})
    if (EqualsIgnoreCase(text, InputActionTypeName(type))) return type;
  return std::nullopt;
}

// "groups" (and "interactions", "processors") are written as a ";"-separated text or an array.
bool ReadList(const json& node, std::vector<std::string>& out) {
  out.clear();
  if (node.is_null()) return true;
  if (node.is_string()) {
    const std::string text = node.get<std::string>();
    std::size_t start = 0;
    // Empty pieces are dropped. For "A;B" start runs 0, 2, 4: the last piece ends at size 3, so
    // start becomes 4 and the loop stops. The min turns a failed find into the end of the text.
    while (start <= text.size()) {
      const auto end = std::min(text.find(';', start), text.size());
      if (end > start) out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return true;
  }
  if (node.is_array()) {
    for (const auto& item : node) {
      // On failure out keeps the items read so far, so callers must go by the returned flag.
      if (!item.is_string()) return false;
      out.push_back(item.get<std::string>());
    }
    return true;
  }
  return false;
}

// A missing field and a field that is not text both come back empty, so callers treat the two
// alike.
std::string TextField(const json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---------------------------------------------------------------- events

void InputActionEvent::Add(Handler handler, const void* owner) {
  if (!handler) return;
  // The serial marks this one entry for as long as the event lives; positions shift when entries
  // are erased, and one owner may have several entries.
  entries_.push_back({std::move(handler), owner, nextSerial_++});
}

// Takes out the first entry of the owner only; an owner that added two handlers has to call this
// twice.
bool InputActionEvent::Remove(const void* owner) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

void InputActionEvent::Invoke(const InputCallbackContext& context, const std::shared_ptr<bool>& alive) {
  // Handlers may add or remove entries while this runs, so the loop walks a copy. One added
  // meanwhile waits for the next Invoke; one removed meanwhile is skipped by the serial check. The
  // alive flag is tested before entries_ is read, because the event can be gone once the map is
  // destroyed.
  const std::vector<Entry> snapshot = entries_;
  for (const Entry& entry : snapshot) {
    if (!*alive) return;
    const bool stillThere =
        std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.serial == entry.serial; });
    if (stillThere) entry.handler(context);
  }
}

// ---------------------------------------------------------------- action

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                         std::string expectedControlType)
    : map_(&map),
      name_(std::move(name)),
      id_(std::move(id)),
      type_(type),
      expectedControlType_(std::move(expectedControlType)) {}

// The pointers lead into the map's bindings_ vector, so they stop being valid when it grows or the
// map is destroyed.
std::vector<const InputBinding*> InputAction::bindings() const {
  std::vector<const InputBinding*> out;
  for (std::size_t index : bindingIndices_) out.push_back(&map_->bindings_[index]);
  return out;
}

bool InputAction::enabled() const { return map_->enabled(); }

// The phase is worked out from the current state, not stored. A held Button reports Performed,
// while a Value action reports Started for as long as it is away from zero. PassThrough looks at
// the value because Evaluate does not set inProgress_ for it.
InputActionPhase InputAction::phase() const {
  if (!enabled()) return InputActionPhase::Disabled;
  switch (type_) {
    case InputActionType::Button: return inProgress_ ? InputActionPhase::Performed : InputActionPhase::Waiting;
    case InputActionType::Value: return inProgress_ ? InputActionPhase::Started : InputActionPhase::Waiting;
    case InputActionType::PassThrough:
      return value_ != Vec2{} ? InputActionPhase::Performed : InputActionPhase::Waiting;
  }
  return InputActionPhase::Waiting;
}

// Decides whether a bound path may be read now. The mask and the device list are separate filters
// and both must pass; one that is not set lets everything through. With a mask set, a binding
// without groups is inactive, and an empty device list shuts out every path.
bool InputAction::PathActive(std::string_view path, const std::vector<std::string>& groups) const {
  if (path.empty()) return false;
  const InputActionAsset* asset = map_->asset_;
  if (!asset) return true;
  if (asset->bindingMask_) {
    const bool inGroup = std::any_of(groups.begin(), groups.end(),
                                     [&](const std::string& g) { return EqualsIgnoreCase(g, *asset->bindingMask_); });
    if (!inGroup) return false;
  }
  if (asset->devices_) {
    const auto parsed = ParseControlPath(path);
    if (!parsed) return false;
    const std::string_view device = DeviceKindName(parsed->device);
    const bool listed = std::any_of(asset->devices_->begin(), asset->devices_->end(),
                                    [&](const std::string& d) { return EqualsIgnoreCase(d, device); });
    if (!listed) return false;
  }
  return true;
}

Vec2 InputAction::ReadSource(const Source& source) const {
  const InputSystem& system = InputSystem::Instance();
  if (source.composite == Composite::None)
    return PathActive(source.path, source.groups) ? system.ReadControl(source.path) : Vec2{};
  // Indexed by Part::direction as Parse assigns it: up, down, left, right for a vector, negative,
  // positive for an axis.
  float amount[4] = {0, 0, 0, 0};
  for (const Part& part : source.parts) {
    if (!PathActive(part.path, part.groups)) continue;
    const float a = std::clamp(system.ReadControl(part.path).magnitude(), 0.0f, 1.0f);
    // Parts of the same direction do not add up; the strongest counts. Two keys bound to "up" and
    // held together still give 1.
    amount[part.direction] = std::max(amount[part.direction], a);
  }
  if (source.composite == Composite::Axis1D) return {amount[1] - amount[0], 0};
  const Vec2 v{amount[3] - amount[2], amount[0] - amount[1]};
  // Opposite directions cancel out, and diagonals are cut to length 1: up and right give (1, 1),
  // length 1.41, which becomes about (0.71, 0.71). Shorter vectors keep their length, so analog
  // input stays graded.
  return v.magnitude() > 1.0f ? v.normalized() : v;
}

// Looks at paths only, without the mask or the device list; ReadSource applies those when the
// action is evaluated.
bool InputAction::AffectedBy(std::string_view changedPath) const {
  for (const Source& source : sources_) {
    if (source.composite == Composite::None) {
      if (!source.path.empty() && ControlPathsOverlap(source.path, changedPath)) return true;
      continue;
    }
    for (const Part& part : source.parts)
      if (!part.path.empty() && ControlPathsOverlap(part.path, changedPath)) return true;
  }
  return false;
}

// Picks one source for the whole action; sources are not added together. The largest amount wins,
// and on a tie the one whose value changed last. With two keys at amount 1 that changed at serials
// 5 and 7, the second wins; when it is released, the first takes over again.
Vec2 InputAction::Resolve() {
  const std::uint64_t serial = InputSystem::Instance().eventSerial();
  const Source* best = nullptr;
  float bestAmount = 0;
  for (Source& source : sources_) {
    const Vec2 v = ReadSource(source);
    // changedAt moves only when the value really differs, otherwise every evaluation would make
    // all sources look equally recent and the tie rule would lose its meaning.
    if (v != source.value) {
      source.value = v;
      source.changedAt = serial;
    }
    const float amount = v.magnitude();
    // A source at rest cannot win, even if its release is the latest change.
    if (amount <= 0) continue;
    if (!best || amount > bestAmount || (amount == bestAmount && source.changedAt > best->changedAt)) {
      best = &source;
      bestAmount = amount;
    }
  }
  return best ? best->value : Vec2{};
}

// Takes over the present state of the controls without any callback. A button already held must
// first be let go before it can start, while a Value action away from zero starts at its next
// Evaluate, because inProgress_ is false.
void InputAction::Baseline() {
  value_ = Resolve();
  inProgress_ = false;
  waitForRelease_ = type_ == InputActionType::Button && value_.magnitude() >= kPressPoint;
}

void InputAction::Deliver(InputActionEvent& event, InputActionPhase phase, Vec2 value, const std::string& control) {
  const InputCallbackContext context(*this, phase, value, control);
  const std::shared_ptr<bool> alive = map_->alive_;  // a copy: a handler may destroy the map
  event.Invoke(context, alive);
}

void InputAction::Evaluate(const std::string& changedPath) {
  if (!enabled()) return;
  const std::shared_ptr<bool> alive = map_->alive_;
  // After each callback: stop if the map was destroyed or disabled by it.
  const auto goOn = [&] { return *alive && map_->enabled_; };
  // Resolve runs before any callback, so started and performed of one evaluation carry the same
  // value even if a handler alters bindings in between.
  const Vec2 next = Resolve();
  const float amount = next.magnitude();
  switch (type_) {
    case InputActionType::Button:
      value_ = next;
      if (waitForRelease_) {
        // The event that ends the wait returns as well; it fires no canceled, since no started was
        // delivered for this hold.
        if (amount < kReleasePoint) waitForRelease_ = false;
        return;
      }
      if (!inProgress_ && amount >= kPressPoint) {
        // Set before the callbacks, so a handler that asks for phase() already sees Performed and
        // a nested evaluation does not start the action again.
        inProgress_ = true;
        Deliver(started, InputActionPhase::Started, next, changedPath);
        // inProgress_ is tested beside goOn because a handler may disable the map and enable it
        // again: the map is then enabled, but Baseline has reset the action and performed must not
        // follow. goOn comes first, as it reads the alive flag before any member.
        if (!goOn() || !inProgress_) return;
        Deliver(performed, InputActionPhase::Performed, next, changedPath);
      } else if (inProgress_ && amount < kReleasePoint) {
        // Press and release use separate limits. The canceled callback gets the remaining amount,
        // which may still be above zero, unlike the exact zero a Value action reports.
        inProgress_ = false;
        Deliver(canceled, InputActionPhase::Canceled, next, changedPath);
      }
      return;
    case InputActionType::Value: {
      // Must be worked out before value_ is overwritten on the next line. It matters only while in
      // progress, where an unchanged value stays silent.
      const bool changed = next != value_;
      value_ = next;
      if (!inProgress_) {
        if (amount <= 0) return;
        // The first move away from zero brings started and then performed with the same value;
        // later changes bring performed alone.
        inProgress_ = true;
        Deliver(started, InputActionPhase::Started, next, changedPath);
        if (!goOn() || !inProgress_) return;
        Deliver(performed, InputActionPhase::Performed, next, changedPath);
      } else if (amount <= 0) {
        inProgress_ = false;
        Deliver(canceled, InputActionPhase::Canceled, Vec2{}, changedPath);
      } else if (changed) {
        Deliver(performed, InputActionPhase::Performed, next, changedPath);
      }
      return;
    }
    case InputActionType::PassThrough:
      // No started or canceled here: every change is a performed, and so is the return to zero.
      if (next == value_) return;
      value_ = next;
      Deliver(performed, InputActionPhase::Performed, next, changedPath);
      return;
  }
}

// ---------------------------------------------------------------- map

InputActionMap::InputActionMap(InputActionAsset* asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

// The flag goes down before anything else, so that code further up the call stack holding a copy
// of alive_ stops instead of touching the destroyed map.
InputActionMap::~InputActionMap() {
  *alive_ = false;
  InputSystem::Instance().UnregisterMap(this);
}

std::vector<InputAction*> InputActionMap::actions() const {
  std::vector<InputAction*> out;
  for (const auto& action : actions_) out.push_back(action.get());
  return out;
}

// Names match in any case, ids exactly. An action without an id is found by name alone.
InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool logIfNotFound) const {
  for (const auto& action : actions_)
    if (EqualsIgnoreCase(action->name_, nameOrId) || (!action->id_.empty() && action->id_ == nameOrId))
      return action.get();
  if (logIfNotFound) Log::Error("Input: action map \"" + name_ + "\" has no action \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

// A second call does nothing. Every action takes its baseline, so enabling by itself brings no
// callbacks, even with controls held down.
void InputActionMap::Enable() {
  if (enabled_) return;
  enabled_ = true;
  InputSystem::Instance().RegisterMap(this);
  for (const auto& action : actions_) action->Baseline();
}

// Resets the actions without delivering canceled, so a handler that relies on canceled to undo
// something gets no call here. Clearing inProgress_ also stops an Evaluate that is waiting for a
// handler to return.
void InputActionMap::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  InputSystem::Instance().UnregisterMap(this);
  for (const auto& action : actions_) {
    action->value_ = {};
    action->inProgress_ = false;
    action->waitForRelease_ = false;
  }
}

void InputActionMap::OnControlChanged(const std::string& changedPath) {
  const std::shared_ptr<bool> alive = alive_;
  // A callback may disable or destroy this map: check before touching it again.
  for (std::size_t i = 0; *alive && enabled_ && i < actions_.size(); ++i)
    if (actions_[i]->AffectedBy(changedPath)) actions_[i]->Evaluate(changedPath);
}

// Evaluates every action, not only those touched by one control, for use after a filter has
// changed. Handlers get an empty control path, since no control caused the change.
void InputActionMap::Reevaluate() {
  const std::shared_ptr<bool> alive = alive_;
  for (std::size_t i = 0; *alive && enabled_ && i < actions_.size(); ++i) actions_[i]->Evaluate(std::string());
}

// Finds the path that is actually read for the binding at this index of bindings_, by counting
// sources and parts. For an action whose bindings are plain, composite, up, down at indices 0 to
// 3, index 3 arrives with source = 1 and part = 1. A composite itself has no path to change and
// gives null, as does an index no action uses.
std::string* InputActionMap::BoundPathOf(std::size_t index) {
  for (const auto& action : actions_) {
    // sources_ and bindingIndices_ were built together: a plain binding or a composite opens a
    // source, each part adds a part to the last source.
    int source = -1;
    int part = -1;
    for (std::size_t k = 0; k < action->bindingIndices_.size(); ++k) {
      const InputBinding& b = bindings_[action->bindingIndices_[k]];
      if (b.isPartOfComposite)
        ++part;
      else
        ++source, part = -1;
      if (action->bindingIndices_[k] != index) continue;
      if (source < 0 || source >= static_cast<int>(action->sources_.size())) return nullptr;
      InputAction::Source& s = action->sources_[static_cast<std::size_t>(source)];
      if (!b.isPartOfComposite) return s.composite == InputAction::Composite::None ? &s.path : nullptr;
      if (part < 0 || part >= static_cast<int>(s.parts.size())) return nullptr;
      return &s.parts[static_cast<std::size_t>(part)].path;
    }
  }
  return nullptr;
}

// All checks come before the first write, so a refused override leaves the binding as it was. The
// binding's own path stays untouched, which lets RemoveBindingOverride go back to it.
bool InputActionMap::ApplyBindingOverride(std::size_t index, std::string_view path) {
  if (index >= bindings_.size() || bindings_[index].isComposite) return false;
  if (!IsKnownControlPath(path)) return false;
  std::string* bound = BoundPathOf(index);
  if (!bound) return false;
  *bound = ParseControlPath(path)->normalized;
  // Kept as the caller wrote it; only the path used for reading is normalised.
  bindings_[index].overridePath = std::string(path);
  // A new baseline keeps a control that is already held on the new path from counting as a press.
  // It also ends a running action without a canceled callback.
  if (enabled_)
    for (const auto& action : actions_) action->Baseline();
  return true;
}

void InputActionMap::RemoveBindingOverride(std::size_t index) {
  if (index >= bindings_.size() || bindings_[index].overridePath.empty()) return;
  std::string* bound = BoundPathOf(index);
  bindings_[index].overridePath.clear();
  if (!bound) return;
  // A binding may have been loaded with an empty path. It then parses to nothing and goes back to
  // being unbound.
  const auto parsed = ParseControlPath(bindings_[index].path);
  *bound = parsed ? parsed->normalized : std::string();
  if (enabled_)
    for (const auto& action : actions_) action->Baseline();
}

void InputActionMap::RemoveAllBindingOverrides() {
  for (std::size_t i = 0; i < bindings_.size(); ++i) RemoveBindingOverride(i);
}

std::optional<std::size_t> InputActionMap::FindBindingIndex(std::string_view id) const {
  // An empty id finds nothing, otherwise it would match the first binding that was written without
  // one.
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (!id.empty() && bindings_[i].id == id) return i;
  return std::nullopt;
}

// ---------------------------------------------------------------- asset

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text) {
  // The caller gets an asset even when the text is rejected; it then has no maps, and the reason
  // is in the log.
  std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
  asset->Parse(text);
  return asset;
}

InputActionAsset::~InputActionAsset() = default;

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
  std::vector<InputActionMap*> out;
  for (const auto& map : maps_) out.push_back(map.get());
  return out;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool logIfNotFound) const {
  for (const auto& map : maps_)
    if (EqualsIgnoreCase(map->name_, nameOrId) || (!map->id_.empty() && map->id_ == nameOrId)) return map.get();
  if (logIfNotFound) Log::Error("Input: \"" + name_ + "\" has no action map \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

// "Player/Jump" is split at the first slash and searched in that map alone. Without a slash the
// maps are tried in document order and the first hit wins; they are searched silently, so a miss
// logs one error instead of one per map.
InputAction* InputActionAsset::FindAction(std::string_view path, bool logIfNotFound) const {
  const auto slash = path.find('/');
  if (slash != std::string_view::npos) {
    const InputActionMap* map = FindActionMap(path.substr(0, slash), logIfNotFound);
    return map ? map->FindAction(path.substr(slash + 1), logIfNotFound) : nullptr;
  }
  for (const auto& map : maps_)
    if (InputAction* action = map->FindAction(path)) return action;
  if (logIfNotFound) Log::Error("Input: \"" + name_ + "\" has no action \"" + std::string(path) + "\"");
  return nullptr;
}

bool InputActionAsset::Contains(const InputAction& action) const { return action.map_ && action.map_->asset_ == this; }

std::vector<InputAction*> InputActionAsset::actions() const {
  std::vector<InputAction*> out;
  for (const auto& map : maps_)
    for (const auto& action : map->actions_) out.push_back(action.get());
  return out;
}

void InputActionAsset::Enable() {
  for (const auto& map : maps_) map->Enable();
}

void InputActionAsset::Disable() {
  for (const auto& map : maps_) map->Disable();
}

// Takes effect at once in enabled maps: if a held control falls outside the new group and nothing
// else drives the action, its value drops to zero and canceled or performed is delivered from
// within this call. Passing no group lifts the filter.
void InputActionAsset::SetBindingMask(std::optional<std::string> group) {
  bindingMask_ = std::move(group);
  for (const auto& map : actionMaps()) map->Reevaluate();
}

void InputActionAsset::SetDevices(std::optional<std::vector<std::string>> deviceNames) {
  devices_ = std::move(deviceNames);
  for (const auto& map : actionMaps()) map->Reevaluate();
}

void InputActionAsset::Parse(std::string_view text) {
  // The last two arguments mean no parser callback and no exceptions; broken text gives a
  // discarded value, tested next.
  const json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("Input document is not valid JSON; no actions built");
    return;
  }
  if (!doc.is_object()) {
    Log::Error("Input document is not a JSON object; no actions built");
    return;
  }
  name_ = TextField(doc, "name");
  const std::string label = name_.empty() ? std::string("Input document") : "Input document \"" + name_ + "\"";

  // Control schemes are optional and only their names are kept; a faulty list does not stop the
  // maps from loading.
  if (const auto schemes = doc.find("controlSchemes"); schemes != doc.end()) {
    if (!schemes->is_array()) {
      Log::Error(label + ": \"controlSchemes\" is not an array; ignored");
    } else {
      for (const auto& scheme : *schemes)
        if (scheme.is_object() && !TextField(scheme, "name").empty())
          controlSchemes_.push_back(TextField(scheme, "name"));
    }
  }

  const auto maps = doc.find("maps");
  if (maps == doc.end() || !maps->is_array()) {
    Log::Error(label + ": \"maps\" is missing or not an array; no actions built");
    return;
  }

  int mapNumber = 0;
  for (const json& m : *maps) {
    // Counted before any check, so the number in a message is the entry's place in the document,
    // starting at 1, with skipped entries included.
    ++mapNumber;
    const std::string mapLabel = label + ", map " + std::to_string(mapNumber);
    if (!m.is_object() || TextField(m, "name").empty()) {
      Log::Error(mapLabel + ": not an object with a \"name\"; skipped");
      continue;
    }
    const std::string mapName = TextField(m, "name");
    // The lookup ignores case and also matches ids, so "player" after "Player" is refused, and so
    // is a name equal to an earlier map's id.
    if (FindActionMap(mapName)) {
      Log::Error(mapLabel + ": a map named \"" + mapName + "\" comes earlier; skipped");
      continue;
    }
    auto map = std::unique_ptr<InputActionMap>(new InputActionMap(this, mapName, TextField(m, "id")));
    const std::string inMap = label + ", map \"" + mapName + "\"";

    // Actions.
    const auto actions = m.find("actions");
    // Only the actions are lost here: the map is still kept, and its bindings are then reported
    // one by one as feeding unknown actions.
    if (actions == m.end() || !actions->is_array()) {
      Log::Error(inMap + ": \"actions\" is missing or not an array");
    } else {
      int actionNumber = 0;
      for (const json& a : *actions) {
        ++actionNumber;
        const std::string where = inMap + ", action " + std::to_string(actionNumber);
        if (!a.is_object() || TextField(a, "name").empty()) {
          Log::Error(where + ": not an object with a \"name\"; skipped");
          continue;
        }
        const std::string actionName = TextField(a, "name");
        const auto typeField = a.find("type");
        if (typeField == a.end() || !typeField->is_string()) {
          Log::Error(where + " (\"" + actionName + "\"): \"type\" is missing; skipped");
          continue;
        }
        const auto type = ParseActionType(typeField->get<std::string>());
        if (!type) {
          Log::Error(where + " (\"" + actionName + "\"): unknown type \"" + typeField->get<std::string>() +
                     "\"; skipped");
          continue;
        }
        if (map->FindAction(actionName)) {
          Log::Error(where + ": an action named \"" + actionName + "\" comes earlier; skipped");
          continue;
        }
        for (const char* key : {"processors", "interactions"}) {
          std::vector<std::string> list;
          // An empty text, an empty list or null passes without a warning; real content or a wrong
          // kind of value is reported, but the action is still built.
          if (a.contains(key) && (!ReadList(a[key], list) || !list.empty()))
            Log::Warning(where + " (\"" + actionName + "\"): \"" + key + "\" are not supported; ignored");
        }
        map->actions_.push_back(std::unique_ptr<InputAction>(
            new InputAction(*map, actionName, TextField(a, "id"), *type, TextField(a, "expectedControlType"))));
      }
    }

    // Bindings.
    const auto bindings = m.find("bindings");
    if (bindings == m.end() || !bindings->is_array()) {
      Log::Error(inMap + ": \"bindings\" is missing or not an array");
    } else {
      // These two carry over from one binding to the next, so document order matters: parts must
      // come after their composite, before any other binding that is not a part.
      InputAction* compositeAction = nullptr;  // the composite that parts attach to
      bool skippingParts = false;              // the parts of a rejected composite
      int bindingNumber = 0;
      for (const json& b : *bindings) {
        ++bindingNumber;
        const std::string where = inMap + ", binding " + std::to_string(bindingNumber);
        if (!b.is_object()) {
          Log::Error(where + ": not an object; skipped");
          continue;
        }
        InputBinding binding;
        binding.name = TextField(b, "name");
        binding.id = TextField(b, "id");
        binding.action = TextField(b, "action");
        // An absent flag is fine and leaves the default; only a value that is not a boolean fails.
        const auto flag = [&](const char* key, bool& out) {
          const auto it = b.find(key);
          if (it == b.end()) return true;
          if (!it->is_boolean()) return false;
          out = it->get<bool>();
          return true;
        };
        if (!flag("isComposite", binding.isComposite) || !flag("isPartOfComposite", binding.isPartOfComposite)) {
          Log::Error(where + ": \"isComposite\" and \"isPartOfComposite\" must be true or false; skipped");
          continue;
        }
        const auto pathField = b.find("path");
        // The field must exist as text but may be empty, which makes an unbound entry that an
        // override can fill later.
        if (pathField == b.end() || !pathField->is_string()) {
          Log::Error(where + ": \"path\" is missing; skipped");
          // The parts that follow a rejected composite are skipped without a message each, as the
          // composite's own error covers them.
          if (binding.isComposite) skippingParts = true, compositeAction = nullptr;
          continue;
        }
        binding.path = pathField->get<std::string>();
        if (b.contains("groups") && !ReadList(b["groups"], binding.groups)) {
          Log::Error(where + ": \"groups\" is neither a text nor a list of texts; skipped");
          if (binding.isComposite) skippingParts = true, compositeAction = nullptr;
          continue;
        }
        for (const char* key : {"processors", "interactions"}) {
          std::vector<std::string> list;
          if (b.contains(key) && (!ReadList(b[key], list) || !list.empty()))
            Log::Warning(where + ": \"" + key + "\" are not supported; ignored");
        }

        if (binding.isPartOfComposite) {
          if (skippingParts) continue;  // its composite was reported already
          if (!compositeAction) {
            Log::Error(where + ": part \"" + binding.name + "\" has no composite before it; skipped");
            continue;
          }
          // A part may leave out its action and then takes that of its composite; if it names one,
          // it has to be the same.
          if (binding.action.empty()) binding.action = compositeAction->name_;
          if (!EqualsIgnoreCase(binding.action, compositeAction->name_)) {
            Log::Error(where + ": part \"" + binding.name + "\" feeds \"" + binding.action +
                       "\", its composite feeds \"" + compositeAction->name_ + "\"; skipped");
            continue;
          }
          // The last source is the composite's own, because any later binding that is not a part
          // resets compositeAction before it can add a source.
          InputAction::Source& source = compositeAction->sources_.back();
          // The position in these lists becomes Part::direction, which ReadSource uses as an index
          // into its amounts; reordering them would swap directions.
          static constexpr const char* kVectorParts[] = {"up", "down", "left", "right"};
          static constexpr const char* kAxisParts[] = {"negative", "positive"};
          int direction = -1;
          if (source.composite == InputAction::Composite::Vector2D) {
            for (int i = 0; i < 4; ++i)
              if (EqualsIgnoreCase(binding.name, kVectorParts[i])) direction = i;
          } else {
            for (int i = 0; i < 2; ++i)
              if (EqualsIgnoreCase(binding.name, kAxisParts[i])) direction = i;
          }
          if (direction < 0) {
            Log::Error(where + ": \"" + binding.name + "\" is not a part of a " +
                       (source.composite == InputAction::Composite::Vector2D ? "2DVector" : "1DAxis") +
                       " composite; skipped");
            continue;
          }
          InputAction::Part part;
          part.direction = direction;
          part.groups = binding.groups;
          if (!binding.path.empty()) {
            const auto parsed = ParseControlPath(binding.path);
            if (!parsed) {
              Log::Error(where + ": \"" + binding.path + "\" is not a control path; skipped");
              continue;
            }
            part.path = parsed->normalized;
          }
          // The part, its index and the binding are added together or not at all, since
          // BoundPathOf counts on that match. The size taken before the push is the index this
          // binding is about to get.
          source.parts.push_back(std::move(part));
          compositeAction->bindingIndices_.push_back(map->bindings_.size());
          map->bindings_.push_back(std::move(binding));
          continue;
        }

        compositeAction = nullptr;
        // Starts out true for a composite, so each early exit below also drops its parts; a plain
        // binding clears it.
        skippingParts = binding.isComposite;  // until the composite is accepted
        InputAction* action = binding.action.empty() ? nullptr : map->FindAction(binding.action);
        if (!action) {
          Log::Error(where + ": feeds " +
                     (binding.action.empty() ? std::string("no action") : "unknown action \"" + binding.action + "\"") +
                     "; skipped");
          continue;
        }
        InputAction::Source source;
        source.groups = binding.groups;
        if (binding.isComposite) {
          // Anything from an opening bracket on is cut off and ignored: "2DVector(mode=1)" is read
          // as "2dvector". Without a bracket the whole text is used.
          const std::string kind = ToLowerAscii(binding.path.substr(0, binding.path.find('(')));
          if (kind == "2dvector" || kind == "dpad")
            source.composite = InputAction::Composite::Vector2D;
          else if (kind == "1daxis" || kind == "axis")
            source.composite = InputAction::Composite::Axis1D;
          else {
            Log::Error(where + ": unknown composite \"" + binding.path + "\"; skipped with its parts");
            continue;
          }
          skippingParts = false;
          compositeAction = action;
        } else if (!binding.path.empty()) {
          const auto parsed = ParseControlPath(binding.path);
          if (!parsed) {
            Log::Error(where + ": \"" + binding.path + "\" is not a control path; skipped");
            // Leaving before the pushes below keeps the three lists in step.
            continue;
          }
          source.path = parsed->normalized;
        }
        action->sources_.push_back(std::move(source));
        action->bindingIndices_.push_back(map->bindings_.size());
        map->bindings_.push_back(std::move(binding));
      }
    }
    // The map joins the asset only after its bindings are read. Errors in single entries do not
    // keep it out.
    maps_.push_back(std::move(map));
  }
}

}  // namespace engine
