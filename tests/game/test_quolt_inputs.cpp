// The game's action document and its wrapper: maps, bindings, receivers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "game/input/quolt_inputs.h"

using engine::InputActionPhase;
using engine::InputSystem;
using engine::Vec2;
using Context = engine::InputAction::CallbackContext;

namespace {

// Simulated keys, buttons and sticks go into the one shared InputSystem, whose actions call the
// receivers, and the tests check what the receivers saw. A test builds a QuoltInputs, hands a
// receiver to a map with SetCallbacks, enables that map and then sends input. Delivery happens
// inside the input call, so the checks follow it directly with no frame step between.
// CharacterReceiver logs slot, phase and value of each callback into a Received record, while
// InterfaceReceiver keeps just a count and the latest value. The fixture resets the shared system
// around each test.
struct Received {
  std::string slot;
  InputActionPhase phase;
  Vec2 value;
};

class CharacterReceiver : public QuoltInputs::ICharacterActions {
 public:
  void OnAccept(const Context& c) override { Add("Accept", c); }
  void OnIncrease(const Context& c) override { Add("Increase", c); }
  void OnDecrease(const Context& c) override { Add("Decrease", c); }
  void OnJump(const Context& c) override { Add("Jump", c); }
  void OnChange(const Context& c) override { Add("Change", c); }
  void OnHorizontal(const Context& c) override { Add("Horizontal", c); }

  // The slots that saw a performed phase, in order.
  std::vector<std::string> Performed() const {
    std::vector<std::string> out;
    for (const auto& r : received)
      if (r.phase == InputActionPhase::Performed) out.push_back(r.slot);
    return out;
  }
  // Raw log of the callbacks in all phases. Tests clear it to look at one input alone, and use its
  // size to prove that no extra phase arrived.
  std::vector<Received> received;

 private:
  // Reads a Vec2 for the button slots too, so one record type serves all six; a canceled Jump is
  // expected to read as Vec2{}.
  void Add(const char* slot, const Context& c) { received.push_back({slot, c.phase(), c.ReadValue<Vec2>()}); }
};

class InterfaceReceiver : public QuoltInputs::IInterfaceActions {
 public:
  void OnAccept(const Context& c) override {
    // A press also brings started and canceled, so counting without this test would give more than
    // one accept per press.
    if (c.performed()) ++accepts;
  }
  // Stores the value whatever the phase. The release has to be stored as well, since that is what
  // brings the value back to 0.
  void OnHorizontal(const Context& c) override { horizontal = c.ReadValue<float>(); }
  int accepts = 0;
  float horizontal = 0;
};

// InputSystem is a singleton that outlives a test, and some tests end with a key or button still
// down. The reset on both sides keeps that state from the next test. TearDown runs after the test
// body, so the wrappers and receivers local to it are already destroyed by then.
class QuoltInputsTest : public ::testing::Test {
 protected:
  void SetUp() override { InputSystem::Reset(); }
  void TearDown() override { InputSystem::Reset(); }
  InputSystem& input() { return InputSystem::Instance(); }
};

std::vector<std::string> Names(const std::vector<engine::InputAction*>& actions) {
  std::vector<std::string> out;
  for (const auto* a : actions) out.push_back(a->name());
  return out;
}

TEST_F(QuoltInputsTest, DocumentHoldsBothMapsWithoutErrors) {
  // The capture has to exist before the wrapper is constructed, or lines logged while the document
  // is read would be missed.
  engine::LogCapture log;
  QuoltInputs inputs;
  EXPECT_EQ(log.lines().size(), 0u);
  engine::InputActionAsset& asset = inputs.asset();
  EXPECT_EQ(asset.name(), "QuoltInputs");
  EXPECT_TRUE(inputs.controlSchemes().empty());
  ASSERT_EQ(asset.actionMaps().size(), 2u);

  const engine::InputActionMap& character = inputs.Character();
  EXPECT_EQ(character.name(), "Character");
  EXPECT_EQ(Names(character.actions()),
            (std::vector<std::string>{"Accept", "Increase", "Decrease", "Jump", "Change", "Horizontal"}));
  for (const auto* action : character.actions()) {
    // Horizontal is the one pass-through action of this map; the other five are buttons.
    const bool horizontal = action->name() == "Horizontal";
    EXPECT_EQ(action->type(), horizontal ? engine::InputActionType::PassThrough : engine::InputActionType::Button);
    EXPECT_EQ(action->expectedControlType(), horizontal ? "Vector2" : "Button");
  }
  // The indexes below pin the order of the bindings as well as their content: a binding inserted
  // before index 11 shifts both checked entries.
  ASSERT_EQ(character.bindings().size(), 21u);
  EXPECT_EQ(character.bindings()[11].name, "KeyBoard A/D");
  EXPECT_EQ(character.bindings()[11].path, "2DVector");
  EXPECT_EQ(character.bindings()[19].path, "<Keyboard>/leftArrow");

  const engine::InputActionMap& ui = inputs.Interface();
  EXPECT_EQ(Names(ui.actions()), (std::vector<std::string>{"Accept", "Horizontal"}));
  // Unlike its namesake in the Character map, this action names no expected control type.
  EXPECT_EQ(inputs.Interface().Horizontal().expectedControlType(), "");
  ASSERT_EQ(ui.bindings().size(), 11u);
  EXPECT_EQ(ui.bindings()[8].name, "Gamepad stick");
  EXPECT_EQ(ui.bindings()[9].path, "<Gamepad>/leftStick/left");

  // 42 identifiers, all different; no binding belongs to a group.
  std::set<std::string> ids;
  for (const auto* map : asset.actionMaps()) {
    ids.insert(map->id());
    for (const auto* action : map->actions()) ids.insert(action->id());
    for (const auto& binding : map->bindings()) {
      ids.insert(binding.id);
      EXPECT_TRUE(binding.groups.empty());
    }
  }
  // 2 maps + 8 actions (6 and 2) + 32 bindings (21 and 11) = 42. A repeated identifier would
  // collapse in the set and lower the count.
  EXPECT_EQ(ids.size(), 42u);

  // The enumeration runs over both maps: 6 + 2 actions.
  EXPECT_EQ(Names(inputs.GetEnumerator()).size(), 8u);
  EXPECT_TRUE(inputs.Contains(inputs.Character().Jump()));
  // The second wrapper has actions with the same names, so this shows that Contains goes by the
  // action object and not by its name.
  QuoltInputs other;
  EXPECT_FALSE(inputs.Contains(other.Character().Jump()));
}

TEST_F(QuoltInputsTest, MapsStartDisabledAndDisabledMapsDeliverNothing) {
  QuoltInputs inputs;
  CharacterReceiver receiver;
  // Registering a receiver does not enable the map; the two steps are separate, and input sent
  // between them is not delivered.
  inputs.Character().SetCallbacks(&receiver);
  EXPECT_FALSE(inputs.Character().enabled());
  EXPECT_FALSE(inputs.Interface().enabled());
  input().OnKey("space", true);
  input().OnKey("space", false);
  EXPECT_TRUE(receiver.received.empty());

  inputs.Character().Enable();
  EXPECT_TRUE(inputs.Character().enabled());
  EXPECT_FALSE(inputs.Interface().enabled());
  input().OnKey("space", true);
  EXPECT_EQ(receiver.Performed(), std::vector<std::string>{"Jump"});
  // Space is still down here. The final count of 2 means that neither disabling the map nor the
  // later release adds a Canceled record to the receiver.
  inputs.Character().Disable();
  input().OnKey("space", false);
  input().OnKey("c", true);
  EXPECT_EQ(receiver.received.size(), 2u);  // started and performed of the jump only
}

TEST_F(QuoltInputsTest, GamepadSouthFeedsAcceptAndJumpWhileKeysKeepThemApart) {
  QuoltInputs inputs;
  CharacterReceiver receiver;
  inputs.Character().SetCallbacks(&receiver);
  inputs.Character().Enable();

  input().OnGamepadButton("buttonSouth", true);
  EXPECT_EQ(receiver.Performed(), (std::vector<std::string>{"Accept", "Jump"}));
  receiver.received.clear();
  input().OnGamepadButton("buttonSouth", false);
  // One cancel for each of the two actions that the button had pressed.
  ASSERT_EQ(receiver.received.size(), 2u);
  EXPECT_EQ(receiver.received[0].phase, InputActionPhase::Canceled);
  EXPECT_EQ(receiver.received[1].phase, InputActionPhase::Canceled);

  // Each control here leads to exactly one action, unlike buttonSouth above: enter gives Accept
  // alone and space gives Jump alone.
  struct Case {
    const char* control;
    std::vector<std::string> performed;
  };
  const std::vector<Case> cases = {
      {"<Keyboard>/enter", {"Accept"}}, {"<Keyboard>/space", {"Jump"}},
      {"<Keyboard>/z", {"Increase"}},   {"<Gamepad>/buttonWest", {"Increase"}},
      {"<Keyboard>/x", {"Decrease"}},   {"<Gamepad>/buttonEast", {"Decrease"}},
      {"<Keyboard>/c", {"Change"}},     {"<Gamepad>/buttonNorth", {"Change"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    receiver.received.clear();
    input().SetControlValue(c.control, 1.0f);
    // Back to 0 so that the next case starts with the control at rest. The release adds no
    // performed phase, so the expected lists hold the press only.
    input().SetControlValue(c.control, 0.0f);
    EXPECT_EQ(receiver.Performed(), c.performed);
  }
}

TEST_F(QuoltInputsTest, HeldJumpPerformsOnceAndReleaseCancelsWithZero) {
  QuoltInputs inputs;
  CharacterReceiver receiver;
  inputs.Character().SetCallbacks(&receiver);
  inputs.Character().Enable();
  input().OnKey("space", true);
  // The key stays down for 30 frames and is reported as down again in each; as its state does not
  // change, no further phase may follow.
  for (int frame = 0; frame < 30; ++frame) {
    input().BeginFrame();
    input().OnKey("space", true);  // what a repeating key would send
  }
  EXPECT_EQ(receiver.Performed(), std::vector<std::string>{"Jump"});
  input().OnKey("space", false);
  // Started, performed, canceled: the 30 repeats added nothing.
  ASSERT_EQ(receiver.received.size(), 3u);
  EXPECT_EQ(receiver.received.back().phase, InputActionPhase::Canceled);
  EXPECT_EQ(receiver.received.back().value, Vec2{});
}

TEST_F(QuoltInputsTest, CharacterHorizontalFromKeysAndStick) {
  QuoltInputs inputs;
  CharacterReceiver receiver;
  inputs.Character().SetCallbacks(&receiver);
  inputs.Character().Enable();
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    float x;
  };
  const std::vector<Case> cases = {
      {"A", {"a"}, -1},
      {"D", {"d"}, 1},
      {"A and D", {"a", "d"}, 0},
      {"left arrow", {"leftArrow"}, -1},
      {"right arrow", {"rightArrow"}, 1},
      {"both arrows", {"leftArrow", "rightArrow"}, 0},
      {"neither", {}, 0},
      {"W and S are not bound", {"w", "s"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : c.keys) input().OnKey(key, true);
    // Read from the action and not from the receiver, because "neither" and "W and S" cause no
    // callback that could be checked. Opposite keys add up: -1 + 1 = 0.
    const Vec2 v = inputs.Character().Horizontal().ReadValue<Vec2>();
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, 0);
    for (const char* key : c.keys) input().OnKey(key, false);
  }

  // Releasing is reported as a change to (0, 0), every time.
  receiver.received.clear();
  input().OnKey("d", true);
  input().OnKey("d", false);
  // One record for the press and one for the release. The pass-through action has no separate
  // started record, where a button such as Jump gives three for the same two inputs.
  ASSERT_EQ(receiver.received.size(), 2u);
  EXPECT_EQ(receiver.received[1].slot, "Horizontal");
  EXPECT_EQ(receiver.received[1].value, Vec2{});

  // The stick bound whole gives its analogue value.
  input().OnGamepadStick("leftStick", {0.525f, 0});
  // The raw 0.525 arrives as 0.5, so the stick's value is rescaled before the action sees it, and
  // the result is compared with a tolerance.
  EXPECT_NEAR(inputs.Character().Horizontal().ReadValue<Vec2>().x, 0.5f, 1e-5f);
  input().OnGamepadStick("leftStick", {0, 0});
  EXPECT_EQ(receiver.received.back().value, Vec2{});
}

TEST_F(QuoltInputsTest, InterfaceHorizontalIsAFloatFromKeysAndStick) {
  QuoltInputs inputs;
  InterfaceReceiver receiver;
  inputs.Interface().SetCallbacks(&receiver);
  inputs.Interface().Enable();
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    Vec2 stick;
    float value;
  };
  const std::vector<Case> cases = {
      {"right arrow", {"rightArrow"}, {}, 1},
      {"left arrow", {"leftArrow"}, {}, -1},
      {"both arrows", {"leftArrow", "rightArrow"}, {}, 0},
      {"A", {"a"}, {}, -1},
      {"D", {"d"}, {}, 1},
      {"stick right", {}, {1, 0}, 1},
      {"stick half left", {}, {-0.525f, 0}, -0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : c.keys) input().OnKey(key, true);
    // Key cases write a centred stick here, so what the receiver holds comes from the keys alone.
    input().OnGamepadStick("leftStick", c.stick);
    EXPECT_NEAR(receiver.horizontal, c.value, 1e-5f);
    for (const char* key : c.keys) input().OnKey(key, false);
    input().OnGamepadStick("leftStick", {});
    // Checked inside the loop because each case relies on starting from 0; "both arrows" expects 0
    // and could not show a leftover value by itself.
    EXPECT_EQ(receiver.horizontal, 0);
  }
  input().OnKey("enter", true);
  input().OnKey("enter", false);
  input().OnGamepadButton("buttonSouth", true);
  // One for enter and one for buttonSouth; releasing enter does not count.
  EXPECT_EQ(receiver.accepts, 2);
}

TEST_F(QuoltInputsTest, SetCallbacksReplacesTheReceiver) {
  QuoltInputs inputs;
  CharacterReceiver first, second;
  inputs.Character().SetCallbacks(&first);
  inputs.Character().Enable();
  input().OnKey("z", true);
  input().OnKey("z", false);
  EXPECT_EQ(first.received.size(), 3u);  // started, performed, canceled

  // The map stays enabled during the swap, and the new receiver gets the next press without
  // another Enable().
  inputs.Character().SetCallbacks(&second);
  input().OnKey("z", true);
  EXPECT_EQ(first.received.size(), 3u);
  EXPECT_EQ(second.Performed(), std::vector<std::string>{"Increase"});

  // Detaches while z is still held. The second receiver keeps its started and performed records
  // and gets neither the cancel of z nor the press of c.
  inputs.Character().SetCallbacks(nullptr);
  input().OnKey("z", false);
  input().OnKey("c", true);
  EXPECT_EQ(second.received.size(), 2u);
  // Goes through the actions of both maps: an empty handler list in each phase shows that no
  // handler for a replaced receiver is left behind.
  for (auto* action : inputs.GetEnumerator()) {
    EXPECT_EQ(action->started.size(), 0u);
    EXPECT_EQ(action->performed.size(), 0u);
    EXPECT_EQ(action->canceled.size(), 0u);
  }
}

TEST_F(QuoltInputsTest, EveryWrapperReceivesEveryPressInCreationOrder) {
  std::vector<std::string> order;
  // Overrides Jump alone; the other slots still log through the base class. It writes to a vector
  // it does not own, so `order` is declared before the receivers and outlives them.
  struct Tagged : CharacterReceiver {
    Tagged(std::vector<std::string>& o, std::string t) : out(&o), tag(std::move(t)) {}
    void OnJump(const Context& c) override {
      if (c.performed()) out->push_back(tag);
    }
    std::vector<std::string>* out;
    std::string tag;
  };
  // Each wrapper has maps of its own, but both listen to the same InputSystem, so a single press
  // of space has to reach both receivers.
  QuoltInputs firstInputs, secondInputs;
  Tagged first(order, "first"), second(order, "second");
  firstInputs.Character().SetCallbacks(&first);
  secondInputs.Character().SetCallbacks(&second);
  firstInputs.Character().Enable();
  secondInputs.Character().Enable();
  input().OnKey("space", true);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
