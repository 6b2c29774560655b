/*
 * Parses the embedded JSON into an engine action asset, caches raw pointers to its maps and
 * actions, and connects one receiver per map to them. The constructor looks each name up once,
 * lays the stored binding overrides on top and then enters the wrapper in a process-wide list,
 * through which ReapplyBindingOverrides later reaches the live instances. A name that cannot be
 * found resolves to an unbound fallback action, so the cached pointers are never null.
 * SetCallbacks swaps receivers by removing the old one's handlers under its address before adding
 * the new one's.
 */
#include "game/input/quolt_inputs.h"

#include <algorithm>

#include "game/input/binding_overrides.h"

namespace {

// 2 maps, 8 actions and 32 bindings, each with its own id.
constexpr std::string_view kDocument = R"json({
    "name": "QuoltInputs",
    "maps": [
        {
            "name": "Character",
            "id": "15a228c5-1d0c-4343-958f-11d329619b26",
            "actions": [
                {
                    "name": "Accept",
                    "type": "Button",
                    "id": "685a5049-909c-4449-8e5d-85c11a2ba95e",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Increase",
                    "type": "Button",
                    "id": "30dbd75f-c8ff-42ef-83d1-7d2da8cb6dde",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Decrease",
                    "type": "Button",
                    "id": "cf4c6d0c-7ab4-4ddd-a4aa-34f9f1e0aa93",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Jump",
                    "type": "Button",
                    "id": "32f19e39-2eb7-42a0-8964-d17e1af68eac",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Change",
                    "type": "Button",
                    "id": "eb8c61a7-fd78-4c11-bda5-60c96dce283c",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Horizontal",
                    "type": "PassThrough",
                    "id": "b9e70623-3dc4-4049-8667-8113e5c34d95",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": ""
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "e0ca4caf-d1c3-4e23-a6a6-3dc90634e557",
                    "path": "<Keyboard>/enter",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "55530320-28c2-4236-9614-33c58ae8ca3c",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9a12618a-f70a-4ee3-95f7-cfd8c5dea7ac",
                    "path": "<Keyboard>/z",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Increase",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a8f0b172-e938-4481-8c22-41c6f6556e13",
                    "path": "<Gamepad>/buttonWest",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Increase",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "6d87c2f5-18e2-44e1-b019-462852d5a13e",
                    "path": "<Keyboard>/x",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Decrease",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "6cf855df-0400-4885-8146-0aea9a5d2154",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Decrease",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "abe12fde-8527-4158-97b6-85215a39121b",
                    "path": "<Keyboard>/space",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Jump",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f7457d83-0d20-4193-bb4e-b8bdf92c2644",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Jump",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "493f37cd-3fc0-4dff-bf52-6e5e77a96540",
                    "path": "<Keyboard>/c",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Change",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "5ab36abd-af5b-431c-895c-0c358d22b4fd",
                    "path": "<Gamepad>/buttonNorth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Change",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f057dca0-4a9a-4c87-ba6c-6bf00578e792",
                    "path": "<Gamepad>/leftStick",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "KeyBoard A/D",
                    "id": "dc6d44dd-540b-4aa8-a7e5-b61694f38e87",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "f332c14b-bba5-42e6-a58f-dfe1d0936d0c",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "47ae2fb7-9596-4bae-8398-df618da81026",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "b6055e10-3084-43d8-9b29-f0e01f06d95e",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "33347dea-495f-44e5-bade-ff50e2d41af9",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "KeyBoard arrows",
                    "id": "339fc0bd-c57b-4db1-ac27-da4b0bdb952b",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "a5f9d844-5287-4ed9-8ead-80b772efcdcc",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "64ed4305-6ec7-4cea-88d0-a88b63106d31",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "8798c9c3-9932-4933-b9bf-9c35dfb7e623",
                    "path": "<Keyboard>/leftArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "a5cdb33d-af0c-4f89-b347-d505246160d8",
                    "path": "<Keyboard>/rightArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                }
            ]
        },
        {
            "name": "Interface",
            "id": "de5fe1e8-df7d-4aa1-a129-79f860ba6c1d",
            "actions": [
                {
                    "name": "Accept",
                    "type": "Button",
                    "id": "533aeaba-6fcc-44af-8dd0-1d74ab326664",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Horizontal",
                    "type": "PassThrough",
                    "id": "b3a662b8-202d-434d-a8a1-86cdd047722d",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": ""
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "8d7fc39c-7170-4397-ac8f-c39f32d19693",
                    "path": "<Keyboard>/enter",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "672e7568-8d17-4d11-96ac-a3314dfbab7f",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "Keyboard arrows",
                    "id": "eda8b468-ec61-4584-a28b-e7dbb8845b8d",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "6f083d57-33d8-4492-a366-35efe2c176a5",
                    "path": "<Keyboard>/leftArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "61bfe5bd-fe28-434f-9521-6fd18afafc0b",
                    "path": "<Keyboard>/rightArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Keyboard A/D",
                    "id": "fbe321b4-5eac-4bb3-b25c-7b73895e095c",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "aa267008-901d-452d-8362-621afcbadc54",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "bfc1725d-a056-4361-be08-20fde359fe8b",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Gamepad stick",
                    "id": "05b89670-fb62-4e3e-b59a-9c759b79f6e6",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "09801a16-e681-46ed-b790-ae167d543576",
                    "path": "<Gamepad>/leftStick/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "bfe76970-af75-4a1b-a206-41d11f3812f0",
                    "path": "<Gamepad>/leftStick/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Horizontal",
                    "isComposite": false,
                    "isPartOfComposite": true
                }
            ]
        }
    ],
    "controlSchemes": []
})json";

// The lookups below take front() of the maps and of the first map's actions, so this document must
// keep at least one map holding at least one action. The action has no binding, so no control
// drives it. The name "Unavailable" matches none of the names the constructor asks for, which is
// why an action lookup inside this map also ends at the fallback.
constexpr std::string_view kStandInDocument = R"json({
  "name": "QuoltInputs (stand-in)",
  "maps": [ { "name": "Unavailable", "id": "", "actions": [ { "name": "Unavailable", "type": "Button" } ],
              "bindings": [] } ],
  "controlSchemes": []
})json";

using Context = engine::InputAction::CallbackContext;

// Handlers are found by the receiver's address alone, so `receiver` must be the same pointer that
// was given to Subscribe. It is used as a key here and not dereferenced. The three events must
// mirror those in Subscribe: a phase left out here would keep calling the old receiver after it
// was replaced.
void Unsubscribe(engine::InputAction& action, const void* receiver) {
  action.started.Remove(receiver);
  action.performed.Remove(receiver);
  action.canceled.Remove(receiver);
}

// Registers one handler for all three phases under the receiver's address. The handler is given
// nothing but the context, so a receiver that wants to act once per press has to tell the phases
// apart itself: the same method can run for started, again for performed and again for canceled.
void Subscribe(engine::InputAction& action, const void* receiver, const engine::InputActionEvent::Handler& handler) {
  action.started.Add(handler, receiver);
  action.performed.Add(handler, receiver);
  action.canceled.Add(handler, receiver);
}

// The list holds plain pointers and owns nothing; the constructor adds a wrapper and the
// destructor takes it out. As a function-local static it is built on first use, before the first
// wrapper's constructor finishes, so even a wrapper with static storage is destroyed before the
// list it must leave. There is no lock, so wrappers must not be created, destroyed or reapplied on
// several threads at once.
std::vector<QuoltInputs*>& LiveWrappers() {
  static std::vector<QuoltInputs*> live;
  return live;
}

}  // namespace

// `asset_` is filled in the initializer list because each lookup in the body goes through it, and
// FromJson has to return an asset since it is dereferenced unchecked. `standIn_` is declared last
// in the class but is already an empty pointer when the body starts, which the lookups rely on.
// Each map pointer must be set before the actions that are searched within it.
QuoltInputs::QuoltInputs() : asset_(engine::InputActionAsset::FromJson(kDocument)) {
  // Character
  m_Character = &MapOrStandIn("Character");
  // The search runs within the map because names repeat across maps: "Accept" and "Horizontal"
  // exist in both, as separate actions with their own ids and bindings. The string must match the
  // document's spelling, otherwise the pointer ends at the fallback action.
  m_Character_Accept = &ActionOrStandIn(*m_Character, "Accept");
  // UIButtonController::ActionName returns these same strings for "Increase", "Decrease", "Jump"
  // and "Change", and its ControlPath names their keyboard bindings, such as "<Keyboard>/z" for
  // "Increase". Renaming an action or moving its key in the document means changing that class
  // too.
  m_Character_Increase = &ActionOrStandIn(*m_Character, "Increase");
  m_Character_Decrease = &ActionOrStandIn(*m_Character, "Decrease");
  // In the document "Jump" shares "<Gamepad>/buttonSouth" with this map's "Accept", so one press
  // of that button drives both actions. On the keyboard they are apart: space for "Jump", enter
  // for "Accept".
  m_Character_Jump = &ActionOrStandIn(*m_Character, "Jump");
  m_Character_Change = &ActionOrStandIn(*m_Character, "Change");
  // Unlike the five Button actions above, this one is a PassThrough action that expects a Vector2.
  // The stick supplies it directly, while the A/D and arrow keys are combined into one by a
  // 2DVector composite each.
  m_Character_Horizontal = &ActionOrStandIn(*m_Character, "Horizontal");
  // Interface
  m_Interface = &MapOrStandIn("Interface");
  m_Interface_Accept = &ActionOrStandIn(*m_Interface, "Accept");
  // This action has the same name as the one in "Character" but a different kind of value. Its
  // bindings are 1DAxis composites, which yield a single number: leftArrow, A and the stick's left
  // side are the negative part, rightArrow, D and the stick's right side the positive part. A
  // receiver must not read it as a Vector2.
  m_Interface_Horizontal = &ActionOrStandIn(*m_Interface, "Horizontal");
  // The player's own controls, on top of the document.
  game::BindingOverrides::ApplyTo(*asset_, game::BindingOverrides::Load());
  // Registration comes last so that the list holds finished wrappers only. If parsing, a lookup or
  // the overrides throw, the destructor does not run for this object, and an earlier entry would
  // stay behind as a dangling pointer.
  LiveWrappers().push_back(this);
}

// The entry is removed in the destructor's body, before the members are destroyed, so the list
// does not hold a wrapper whose asset is already gone. Copying is deleted and the constructor adds
// `this` once, so there is one entry to erase.
QuoltInputs::~QuoltInputs() { std::erase(LiveWrappers(), this); }

// Needs no instance, and with no live wrapper the loop simply does nothing. Wrappers made
// afterwards need no call, because their constructor loads the stored overrides itself.
void QuoltInputs::ReapplyBindingOverrides() {
  const auto overrides = game::BindingOverrides::Load();
  // The overrides are loaded once and shared, so all wrappers get the same set. Applying them must
  // not create or destroy a wrapper, which would change the vector during the loop. It must also
  // leave the maps and actions in place, since the pointers cached by the constructor are not
  // looked up again.
  for (QuoltInputs* w : LiveWrappers()) game::BindingOverrides::ApplyTo(*w->asset_, overrides);
}

// The view points at a string literal and so stays valid for the whole run. It shows the built-in
// bindings; overrides change the parsed assets and not this text.
std::string_view QuoltInputs::Document() { return kDocument; }

// Returns a reference in either case, so the constructor can take its address without a check. The
// map belongs to `asset_` or `standIn_` and lives as long as the wrapper.
engine::InputActionMap& QuoltInputs::MapOrStandIn(std::string_view name) {
  if (engine::InputActionMap* map = asset_->FindActionMap(name, true)) return *map;
  // Built on the first miss and then kept. Parsing again on a second miss would destroy the asset
  // that earlier fallback pointers refer to.
  if (!standIn_) standIn_ = engine::InputActionAsset::FromJson(kStandInDocument);
  return *standIn_->actionMaps().front();
}

// `map` may itself be the fallback map. If "Interface" were not found, the searches for "Accept"
// and "Horizontal" in that map would fail as well, and both members would point at the one
// fallback action.
engine::InputAction& QuoltInputs::ActionOrStandIn(engine::InputActionMap& map, std::string_view name) {
  if (engine::InputAction* action = map.FindAction(name, true)) return *action;
  // The asset already exists if a map lookup failed earlier; it is created here when the map was
  // found but the action was not. It is separate from `asset_`, so calls forwarded to `asset_`,
  // such as Enable or SetBindingMask, do not act on it.
  if (!standIn_) standIn_ = engine::InputActionAsset::FromJson(kStandInDocument);
  return *standIn_->actionMaps().front()->actions().front();
}

// Unsubscribe the previous receiver from every action, store the new one, subscribe it.
void QuoltInputs::CharacterActions::SetCallbacks(ICharacterActions* instance) const {
  // The method can be const and still change the receiver because CharacterActions holds nothing
  // but a pointer to the wrapper. A temporary from Character() is therefore enough to call this
  // on, as long as the wrapper is alive.
  QuoltInputs& w = *m_Wrapper;
  // This array serves the removal only. An action added to the Subscribe calls below must be added
  // here too, or its handlers would outlive the receiver's turn.
  engine::InputAction* const actions[] = {w.m_Character_Accept, w.m_Character_Increase, w.m_Character_Decrease,
                                          w.m_Character_Jump,   w.m_Character_Change,   w.m_Character_Horizontal};
  // The member is null before the first call and after a call with nullptr, when there is nothing
  // to remove. Passing the current receiver again is harmless: its handlers are taken off here and
  // added back once below, so it is not called twice per event.
  if (w.m_CharacterActionsCallbackInterface)
    for (engine::InputAction* action : actions) Unsubscribe(*action, w.m_CharacterActionsCallbackInterface);
  // Stored before the null check so that nullptr also clears the member. Otherwise the next call
  // would try to remove a receiver that has already been taken off.
  w.m_CharacterActionsCallbackInterface = instance;
  if (!instance) return;
  // The lambda copies the raw pointer and keeps nothing alive. A receiver must be replaced, or
  // cleared with SetCallbacks(nullptr), before it is destroyed, or the next event would call into
  // a dead object.
  Subscribe(*w.m_Character_Accept, instance, [instance](const Context& c) { instance->OnAccept(c); });
  Subscribe(*w.m_Character_Increase, instance, [instance](const Context& c) { instance->OnIncrease(c); });
  Subscribe(*w.m_Character_Decrease, instance, [instance](const Context& c) { instance->OnDecrease(c); });
  Subscribe(*w.m_Character_Jump, instance, [instance](const Context& c) { instance->OnJump(c); });
  Subscribe(*w.m_Character_Change, instance, [instance](const Context& c) { instance->OnChange(c); });
  // Subscribing does not enable the map. A new receiver hears nothing until the map or the whole
  // asset is enabled, and clearing the receiver does not disable it either.
  Subscribe(*w.m_Character_Horizontal, instance, [instance](const Context& c) { instance->OnHorizontal(c); });
}

// Works like the "Character" version but with its own receiver member, so the two maps can have
// different receivers and swapping one leaves the other alone.
void QuoltInputs::InterfaceActions::SetCallbacks(IInterfaceActions* instance) const {
  QuoltInputs& w = *m_Wrapper;
  if (w.m_InterfaceActionsCallbackInterface) {
    // The key has to come from the same interface type that Subscribe was given. In a class that
    // implements both receiver interfaces the two base pointers can have different addresses,
    // which is why each map stores its receiver under its own interface type.
    Unsubscribe(*w.m_Interface_Accept, w.m_InterfaceActionsCallbackInterface);
    Unsubscribe(*w.m_Interface_Horizontal, w.m_InterfaceActionsCallbackInterface);
  }
  w.m_InterfaceActionsCallbackInterface = instance;
  if (!instance) return;
  // OnAccept and OnHorizontal have the same signature in both interfaces, so a class that
  // implements both with a single override gets the calls of both maps there, and for OnHorizontal
  // two different kinds of value.
  Subscribe(*w.m_Interface_Accept, instance, [instance](const Context& c) { instance->OnAccept(c); });
  Subscribe(*w.m_Interface_Horizontal, instance, [instance](const Context& c) { instance->OnHorizontal(c); });
}
