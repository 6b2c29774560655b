/*
 * Keeps the player's control choices as a map from binding id to control path, and turns control
 * names in texts into what the player should press. Rebind reads the stored map, edits a copy and
 * hands it to Save, which stores it, raises the revision and has QuoltInputs reapply the
 * overrides. The embedded document supplies the defaults and the set of valid ids. Paths are
 * compared in normalised form throughout. FillControlPlaceholders looks up a slot's current path
 * and passes it to ControlDisplayName, unless the device is a touch screen.
 */
#include "game/input/binding_overrides.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/storage/key_value_store.h"
#include "game/input/quolt_inputs.h"

namespace game {

namespace {

unsigned g_revision = 0;
std::string g_lastWarned;  // the stored text whose faults were reported already

engine::InputActionMap* CharacterMap(engine::InputActionAsset& asset) { return asset.FindActionMap("Character"); }

// The document's bindings of the "Character" map, read once.
const std::vector<engine::InputBinding>& DocumentBindings() {
  // The asset lives only inside this lambda; the bindings are copied out of it, so the pointers
  // DocumentBinding returns stay valid for the rest of the run.
  static const std::vector<engine::InputBinding> bindings = [] {
    auto asset = engine::InputActionAsset::FromJson(QuoltInputs::Document());
    engine::InputActionMap* map = CharacterMap(*asset);
    return map ? map->bindings() : std::vector<engine::InputBinding>{};
  }();
  return bindings;
}

// An empty id finds nothing, even if the document has bindings without an id. Slots that lack a
// gamepad binding rely on this.
const engine::InputBinding* DocumentBinding(std::string_view id) {
  for (const auto& b : DocumentBindings())
    if (!id.empty() && b.id == id) return &b;
  return nullptr;
}

// Paths must pass through here before they are compared with ==, as two spellings of one control
// would otherwise look different. Text that cannot be parsed gives an empty string.
std::string Normalised(std::string_view path) {
  const auto parsed = engine::ParseControlPath(path);
  return parsed ? parsed->normalized : std::string();
}

const std::string& SlotId(const RebindSlot& slot, BindingDevice device) {
  return device == BindingDevice::keyboard ? slot.keyboardId : slot.gamepadId;
}

}  // namespace

// The ids must equal those in the embedded document. With any other id, DefaultPath is empty and
// Load drops the slot's override as unknown.
const std::vector<RebindSlot>& BindingOverrides::Slots() {
  static const std::vector<RebindSlot> slots{
      {"Jump", "controls_jump", "{Jump}", "abe12fde-8527-4158-97b6-85215a39121b",
       "f7457d83-0d20-4193-bb4e-b8bdf92c2644"},
      {"Increase", "controls_grow", "{Increase}", "9a12618a-f70a-4ee3-95f7-cfd8c5dea7ac",
       "a8f0b172-e938-4481-8c22-41c6f6556e13"},
      {"Decrease", "controls_shrink", "{Decrease}", "6d87c2f5-18e2-44e1-b019-462852d5a13e",
       "6cf855df-0400-4885-8146-0aea9a5d2154"},
      {"Change", "controls_change", "{Change}", "493f37cd-3fc0-4dff-bf52-6e5e77a96540",
       "5ab36abd-af5b-431c-895c-0c358d22b4fd"},
      {"Accept", "controls_accept", "{Accept}", "e0ca4caf-d1c3-4e23-a6a6-3dc90634e557",
       "55530320-28c2-4236-9614-33c58ae8ca3c"},
      {"Left", "controls_left", "{Left}", "b6055e10-3084-43d8-9b29-f0e01f06d95e", ""},
      {"Right", "controls_right", "{Right}", "33347dea-495f-44e5-bade-ff50e2d41af9", ""},
  };
  return slots;
}

std::map<std::string, std::string> BindingOverrides::Load(bool warn) {
  std::map<std::string, std::string> out;
  if (!engine::Prefs::HasKey(kKey)) return out;
  const std::string text = engine::Prefs::GetString(kKey);
  // The same faulty text is reported once per run, however often it is loaded. A different faulty
  // text is reported again.
  const bool report = warn && text != g_lastWarned;
  std::vector<std::string> problems;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  const auto overrides = j.is_object() ? j.find("overrides") : j.end();
  // The object test comes first, so the end iterator chosen above for a non-object is never
  // dereferenced.
  if (!j.is_object() || overrides == j.end() || !overrides->is_object()) {
    problems.push_back("Bindings: the stored \"" + std::string(kKey) +
                       "\" cannot be read; the default controls are used");
  } else {
    for (const auto& [id, value] : overrides->items()) {
      // A value that is no string is judged as an empty path; its warning then shows the raw JSON,
      // such as 5, since there is no path to print.
      const std::string path = value.is_string() ? value.get<std::string>() : std::string();
      // The id is tested before the path, so an entry wrong in both ways gives one warning. A bad
      // entry does not affect its neighbours.
      if (!DocumentBinding(id)) {
        problems.push_back("Bindings: the stored override for the unknown binding \"" + id + "\" is dropped");
      } else if (!engine::IsKnownControlPath(path)) {
        problems.push_back("Bindings: the stored override \"" + (value.is_string() ? path : value.dump()) +
                           "\" names no known control; dropped");
      } else {
        out[id] = Normalised(path);
      }
    }
  }
  if (report && !problems.empty()) {
    for (const auto& p : problems) engine::Log::Warning(p);
    // Remembered only after warnings were written. A quiet Load that meets the faults first does
    // not use up the report.
    g_lastWarned = text;
  }
  return out;
}

// Replaces the whole stored document, so callers pass the complete map and not just the changed
// entries.
void BindingOverrides::Save(const std::map<std::string, std::string>& overrides) {
  nlohmann::json j;
  // Without this an empty map would store null or no object at all, and Load would report the
  // document as unreadable.
  j["overrides"] = nlohmann::json::object();
  for (const auto& [id, path] : overrides) j["overrides"][id] = path;
  engine::Prefs::SetString(kKey, j.dump());
  ++g_revision;
  // Comes after the write and the count, so whatever reads the store or the revision during the
  // reapply sees the new state.
  QuoltInputs::ReapplyBindingOverrides();
}

void BindingOverrides::ApplyTo(engine::InputActionAsset& asset, const std::map<std::string, std::string>& overrides) {
  engine::InputActionMap* map = CharacterMap(asset);
  if (!map) return;
  // Clearing first returns a binding to its document path when its id is no longer in the map;
  // applying alone would leave the old override in force.
  map->RemoveAllBindingOverrides();
  for (const auto& [id, path] : overrides)
    if (const auto index = map->FindBindingIndex(id)) map->ApplyBindingOverride(*index, path);
}

std::string BindingOverrides::DefaultPath(const RebindSlot& slot, BindingDevice device) {
  const engine::InputBinding* b = DocumentBinding(SlotId(slot, device));
  return b ? Normalised(b->path) : std::string();
}

// Reads the store on each call, so the result reflects the last Save and not a map that a caller
// is still editing.
std::string BindingOverrides::CurrentPath(const RebindSlot& slot, BindingDevice device) {
  const std::string& id = SlotId(slot, device);
  if (id.empty()) return {};
  // Runs whenever a text names a control, hence no warnings from here.
  const auto overrides = Load(false);
  const auto it = overrides.find(id);
  return it != overrides.end() ? it->second : DefaultPath(slot, device);
}

bool BindingOverrides::Accepts(BindingDevice device, std::string_view path) {
  const auto parsed = engine::ParseControlPath(path);
  if (!parsed || !engine::IsKnownControlPath(path)) return false;
  // Plain lower-case comparisons work because the parsed control name is used, not the caller's
  // spelling.
  if (device == BindingDevice::keyboard)
    return parsed->device == engine::InputDeviceKind::Keyboard && parsed->control != "escape" &&
           parsed->control != "f11";
  if (parsed->device != engine::InputDeviceKind::Gamepad) return false;
  const std::string& c = parsed->control;
  // The prefix test catches a whole stick and its directions, but also the stick presses, which
  // are buttons; the return lets those two back in. The d-pad is compared in full, so "dpad" is
  // refused while "dpad/up" passes.
  if (c == "start" || c == "dpad" || c.rfind("leftstick", 0) == 0 || c.rfind("rightstick", 0) == 0)
    return c == "leftstickpress" || c == "rightstickpress";
  return true;
}

// Swaps controls within one device. If Jump has space and Change has c, giving c to Jump leaves
// Change with space. Both edits go into one map and one Save, so no half-finished swap is stored
// and the revision rises once.
bool BindingOverrides::Rebind(const RebindSlot& slot, BindingDevice device, std::string_view path) {
  const std::string& id = SlotId(slot, device);
  if (id.empty() || !Accepts(device, path)) return false;
  const std::string wanted = Normalised(path);
  const std::string old = CurrentPath(slot, device);
  // Choosing the control already in use succeeds without a write or a revision change.
  if (wanted == old) return true;
  auto overrides = Load(false);
  const auto set = [&](const RebindSlot& s, const std::string& p) {
    const std::string& sid = SlotId(s, device);
    // Only differences from the document are kept. Swapping two default controls adds two entries,
    // and swapping them back erases both.
    if (p == DefaultPath(s, device))
      overrides.erase(sid);
    else
      overrides[sid] = p;
  };
  // CurrentPath still sees the stored state here, so entries changed earlier in the loop do not
  // influence later comparisons. Slots with no binding on this device are skipped, as they have no
  // id to store under.
  for (const RebindSlot& other : Slots())
    if (&other != &slot && !SlotId(other, device).empty() && CurrentPath(other, device) == wanted) set(other, old);
  set(slot, wanted);
  Save(overrides);
  return true;
}

// Removing the key makes Load return an empty map, and the reapply then clears the overrides from
// live inputs.
void BindingOverrides::ResetToDefaults() {
  engine::Prefs::DeleteKey(kKey);
  ++g_revision;
  QuoltInputs::ReapplyBindingOverrides();
}

unsigned BindingOverrides::Revision() { return g_revision; }

std::string ControlDisplayName(std::string_view path) {
  const auto parsed = engine::ParseControlPath(path);
  if (!parsed) return "?";
  const std::string& c = parsed->control;
  if (parsed->device == engine::InputDeviceKind::Gamepad) {
    // Keys are normalised control names, so they must stay in lower case. A pad control not listed
    // is shown by that name.
    static const std::map<std::string, std::string> pad{{"buttonsouth", "A"},
                                                        {"buttoneast", "B"},
                                                        {"buttonwest", "X"},
                                                        {"buttonnorth", "Y"},
                                                        {"start", "Start"},
                                                        {"select", "Select"},
                                                        {"leftshoulder", "LB"},
                                                        {"rightshoulder", "RB"},
                                                        {"lefttrigger", "LT"},
                                                        {"righttrigger", "RT"},
                                                        {"leftstickpress", "L3"},
                                                        {"rightstickpress", "R3"},
                                                        {"dpad/up", "D-pad \xE2\x86\x91"},
                                                        {"dpad/down", "D-pad \xE2\x86\x93"},
                                                        {"dpad/left", "D-pad \xE2\x86\x90"},
                                                        {"dpad/right", "D-pad \xE2\x86\x92"},
                                                        {"leftstick", "L-stick"},
                                                        {"rightstick", "R-stick"}};
    const auto it = pad.find(c);
    return it != pad.end() ? it->second : c;
  }
  if (parsed->device == engine::InputDeviceKind::Keyboard) {
    // Left and right modifier keys share one label, as do the two Enter keys, so different
    // bindings can read the same on screen.
    static const std::map<std::string, std::string> keys{{"space", "Space"},
                                                         {"enter", "Enter"},
                                                         {"numpadenter", "Enter"},
                                                         {"escape", "Esc"},
                                                         {"tab", "Tab"},
                                                         {"backspace", "Backspace"},
                                                         {"leftarrow", "\xE2\x86\x90"},
                                                         {"rightarrow", "\xE2\x86\x92"},
                                                         {"uparrow", "\xE2\x86\x91"},
                                                         {"downarrow", "\xE2\x86\x93"},
                                                         {"leftshift", "Shift"},
                                                         {"rightshift", "Shift"},
                                                         {"leftctrl", "Ctrl"},
                                                         {"rightctrl", "Ctrl"},
                                                         {"leftalt", "Alt"},
                                                         {"rightalt", "Alt"},
                                                         {"minus", "-"},
                                                         {"equals", "="},
                                                         {"leftbracket", "["},
                                                         {"rightbracket", "]"},
                                                         {"backslash", "\\"},
                                                         {"semicolon", ";"},
                                                         {"quote", "'"},
                                                         {"backquote", "`"},
                                                         {"comma", ","},
                                                         {"period", "."},
                                                         {"slash", "/"},
                                                         {"insert", "Insert"},
                                                         {"home", "Home"},
                                                         {"pageup", "PgUp"},
                                                         {"delete", "Delete"},
                                                         {"end", "End"},
                                                         {"pagedown", "PgDn"}};
    const auto it = keys.find(c);
    if (it != keys.end()) return it->second;
    std::string out = c;
    // Covers letters and function keys: "q" becomes "Q", "f5" becomes "F5". The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
  }
  return c;
}

// The device is sampled at the call. A text already filled does not follow a later switch from
// keyboard to gamepad; it has to be filled again from its original with the placeholders.
std::string FillControlPlaceholders(std::string_view text) {
  return FillControlPlaceholders(text, engine::InputSystem::Instance().lastUsedDevice());
}

std::string FillControlPlaceholders(std::string_view text, engine::InputDeviceKind device) {
  if (text.find('{') == std::string_view::npos) return std::string(text);
  const bool touch = device == engine::InputDeviceKind::Touchscreen;
  const bool pad = device == engine::InputDeviceKind::Gamepad;
  // The on-screen controls' signs.
  static const std::map<std::string, std::string> icons{
      {"Jump", "\xE2\x86\x91"},   {"Increase", "+"},        {"Decrease", "\xE2\x88\x92"}, {"Change", "\xE2\x87\x84"},
      {"Accept", "\xE2\x9C\x93"}, {"Left", "\xE2\x97\x8E"}, {"Right", "\xE2\x97\x8E"},    {"Walk", "\xE2\x97\x8E"}};
  // Returns nullopt for a name that is no control, which tells the loop below to keep the braces
  // and the name.
  const auto nameFor = [&](const std::string& action) -> std::optional<std::string> {
    // On touch the signs are fixed and the player's bindings play no part.
    if (touch) {
      const auto it = icons.find(action);
      return it != icons.end() ? std::optional<std::string>(it->second) : std::nullopt;
    }
    const auto slotName = [&](const char* a) -> std::string {
      for (const RebindSlot& s : BindingOverrides::Slots())
        if (s.action == a) return ControlDisplayName(BindingOverrides::CurrentPath(s, BindingDevice::keyboard));
      return "?";
    };
    // Walk has no slot of its own. On the keyboard it joins two slots, for example "A / D" when
    // those keys are bound to Left and Right.
    if (action == "Walk") return pad ? std::string("L-stick") : slotName("Left") + " / " + slotName("Right");
    for (const RebindSlot& s : BindingOverrides::Slots()) {
      if (s.action != action) continue;
      if (pad && !s.gamepadId.empty())
        return ControlDisplayName(BindingOverrides::CurrentPath(s, BindingDevice::gamepad));
      // Reached by slots without a gamepad id, Left and Right, since walking uses the stick there.
      if (pad) return std::string("L-stick");
      return ControlDisplayName(BindingOverrides::CurrentPath(s, BindingDevice::keyboard));
    }
    return std::nullopt;
  };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    // With no opening brace, close becomes npos too, so plain remaining text and an unclosed brace
    // both end in the branch below, copied unchanged.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    // In "Press {Jump}!" open is 6 and close is 11: "Press " is copied, the name is the 4
    // characters from 7, and scanning resumes at 12 with "!". Filled text goes straight to the
    // output and is not scanned again, so a brace in a control's name cannot start another
    // placeholder.
    out.append(text.substr(i, open - i));
    const std::string name(text.substr(open + 1, close - open - 1));
    if (const auto filled = nameFor(name))
      out += *filled;
    else
      out.append(text.substr(open, close - open + 1));  // not a control: left as written
    i = close + 1;
  }
  return out;
}

}  // namespace game
