// Action documents: parsing, composites, phases per action type, map enable/disable, bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "engine/log.h"

using engine::InputActionAsset;
using engine::InputActionPhase;
using engine::InputSystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Vec2;

namespace {

// Feeds simulated keys, buttons, sticks and pointers into the InputSystem singleton and checks
// which callbacks the actions of a JSON document raise in answer. The fixture parses one shared
// document, attaches a recorder to the three events of each action and then enables the asset, so
// a test only has to send input and compare what Take() returns: action name, phase and value, in
// the order raised. Device state outlives a single test, which is why the fixture resets the
// singleton before and after. The tests on malformed documents work without the fixture: they
// capture the log, expect one error for the bad part and prove that the rest of the document still
// drives its action.
struct Call {
  std::string action;
  InputActionPhase phase;
  Vec2 value;
  bool operator==(const Call&) const = default;
};

// gtest finds this by argument-dependent lookup when it prints a failed comparison of calls, so it
// has to stay in the same namespace as Call.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.action << ":" << engine::InputActionPhaseName(c.phase) << "(" << c.value.x << "," << c.value.y << ")";
}

// One map "Test" with a Button "Fire" (space, gamepad south), a Value "Throttle" (right trigger),
// a PassThrough "Move" (stick, WASD 2DVector, arrows 2DVector) and a PassThrough "Axis"
// (1DAxis q/e and a 1DAxis over the stick's left/right).
constexpr const char* kDocument = R"json({
  "name": "Test",
  "maps": [ {
    "name": "Test", "id": "m1",
    "actions": [
      { "name": "Fire", "type": "Button", "id": "a1", "expectedControlType": "Button" },
      { "name": "Throttle", "type": "Value", "id": "a2", "expectedControlType": "Axis" },
      { "name": "Move", "type": "PassThrough", "id": "a3", "expectedControlType": "Vector2" },
      { "name": "Axis", "type": "PassThrough", "id": "a4", "expectedControlType": "" }
    ],
    "bindings": [
      { "name": "", "path": "<Keyboard>/space", "action": "Fire", "isComposite": false, "isPartOfComposite": false },
      { "name": "", "path": "<Gamepad>/buttonSouth", "action": "Fire", "isComposite": false, "isPartOfComposite": false },
      { "name": "", "path": "<Gamepad>/rightTrigger", "action": "Throttle" },
      { "name": "", "path": "<Gamepad>/leftStick", "action": "Move" },
      { "name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true },
      { "name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true },
      { "name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true },
      { "name": "left", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true },
      { "name": "right", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true },
      { "name": "Arrows", "path": "2DVector", "action": "Move", "isComposite": true },
      { "name": "up", "path": "", "action": "Move", "isPartOfComposite": true },
      { "name": "down", "path": "", "action": "Move", "isPartOfComposite": true },
      { "name": "left", "path": "<Keyboard>/leftArrow", "action": "Move", "isPartOfComposite": true },
      { "name": "right", "path": "<Keyboard>/rightArrow", "action": "Move", "isPartOfComposite": true },
      { "name": "QE", "path": "1DAxis", "action": "Axis", "isComposite": true },
      { "name": "negative", "path": "<Keyboard>/q", "action": "Axis", "isPartOfComposite": true },
      { "name": "positive", "path": "<Keyboard>/e", "action": "Axis", "isPartOfComposite": true },
      { "name": "Stick", "path": "1DAxis", "action": "Axis", "isComposite": true },
      { "name": "negative", "path": "<Gamepad>/leftStick/left", "action": "Axis", "isPartOfComposite": true },
      { "name": "positive", "path": "<Gamepad>/leftStick/right", "action": "Axis", "isPartOfComposite": true }
    ] } ],
  "controlSchemes": []
})json";

// The recorder lambdas hold a pointer to this fixture, and the asset that stores them is a member
// of it, so neither outlives the other.
class InputActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears keys and sticks left by an earlier test. A key still marked as down would make the
    // next press of it count as no change, and no callback would come.
    InputSystem::Reset();
    asset = InputActionAsset::FromJson(kDocument);
    for (engine::InputAction* action : asset->actions()) {
      // The name is copied into the lambda, so a recorded call stays readable after its action is
      // gone. Reading as Vec2 gives one format for all control types: a scalar lands in x with y
      // at 0, so a trigger at 0.25 is recorded as (0.25, 0).
      const auto record = [this, name = action->name()](const engine::InputCallbackContext& c) {
        calls.push_back({name, c.phase(), c.ReadValue<Vec2>()});
      };
      // Attached before any test adds a handler of its own.
      // CallbacksMayDisableTheMapOrDestroyTheAsset depends on the recorder running first.
      action->started += record;
      action->performed += record;
      action->canceled += record;
    }
    // Actions call back only while enabled, so this comes last, once the recorders are in place.
    asset->Enable();
  }
  // The asset is still alive here; it is destroyed with the fixture object after this reset.
  void TearDown() override { InputSystem::Reset(); }

  // Hands over the recorded calls and leaves the list empty, so each expectation covers only what
  // happened since the previous Take(). Calling it without using the result discards the setup
  // calls.
  std::vector<Call> Take() { return std::exchange(calls, {}); }
  InputSystem& input() { return InputSystem::Instance(); }

  std::unique_ptr<InputActionAsset> asset;
  std::vector<Call> calls;
};

constexpr auto kStarted = InputActionPhase::Started;
constexpr auto kPerformed = InputActionPhase::Performed;
constexpr auto kCanceled = InputActionPhase::Canceled;

TEST_F(InputActionsTest, DocumentIsReadInOrder) {
  ASSERT_EQ(asset->actionMaps().size(), 1u);
  const engine::InputActionMap& map = *asset->actionMaps()[0];
  EXPECT_EQ(map.name(), "Test");
  ASSERT_EQ(map.actions().size(), 4u);
  EXPECT_EQ(map.actions()[2]->name(), "Move");
  EXPECT_EQ(map.actions()[2]->type(), engine::InputActionType::PassThrough);
  EXPECT_EQ(map.actions()[2]->expectedControlType(), "Vector2");
  // Composite headers and their parts each count as a binding: 2 for Fire, 1 for Throttle, 11 for
  // Move and 3 + 3 for the two 1DAxis composites of Axis make 20.
  EXPECT_EQ(map.bindings().size(), 20u);
  EXPECT_EQ(map.actions()[2]->bindings().size(), 11u);  // the stick and two composites of four parts
  EXPECT_EQ(asset->FindAction("Test/Fire"), map.actions()[0]);
  // Without a map name the lookup searches by action name alone, and it ignores case: the document
  // says "Throttle".
  EXPECT_EQ(asset->FindAction("throttle"), map.actions()[1]);
  // The same lookup also accepts the map's id in place of its name.
  EXPECT_EQ(asset->FindActionMap("m1"), &map);
}

struct CompositeCase {
  const char* name;
  // Keys held down together, written without the "<Keyboard>/" prefix because OnKey takes the bare
  // key name.
  std::vector<const char*> keys;
  Vec2 move;
};

TEST_F(InputActionsTest, TwoDVectorCompositeFromHeldKeys) {
  // One over the square root of two. Down and right add up to (1, -1), whose length is about
  // 1.414, and dividing by that gives (0.7071, -0.7071), so a diagonal is no stronger than a
  // single key.
  const float d = 0.70710677f;
  const std::vector<CompositeCase> cases = {
      {"neither", {}, {0, 0}},
      {"left", {"a"}, {-1, 0}},
      {"right", {"d"}, {1, 0}},
      {"both", {"a", "d"}, {0, 0}},
      {"arrow left", {"leftArrow"}, {-1, 0}},
      {"arrow right", {"rightArrow"}, {1, 0}},
      {"both arrows", {"leftArrow", "rightArrow"}, {0, 0}},
      {"up", {"w"}, {0, 1}},
      {"down right is normalised", {"s", "d"}, {d, -d}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opposite keys cancel out: "a" gives -1, "d" gives +1 and the sum is 0, whichever was pressed
    // first.
    for (const char* key : c.keys) input().OnKey(key, true);
    const Vec2 v = asset->FindAction("Move")->ReadValue<Vec2>();
    EXPECT_NEAR(v.x, c.move.x, 1e-5f);
    EXPECT_NEAR(v.y, c.move.y, 1e-5f);
    for (const char* key : c.keys) input().OnKey(key, false);
    // Proves that nothing stays held, since a leftover key would change the result of the next
    // case.
    EXPECT_EQ(asset->FindAction("Move")->ReadValue<Vec2>(), Vec2{});
  }
}

TEST_F(InputActionsTest, OneDAxisCompositeGivesSignedAmount) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    float stickX;
    float axis;
  };
  // Stick x -0.5 reads (0.5 - 0.125) / (0.925 - 0.125) through the default dead zone.
  const std::vector<Case> cases = {
      {"neither", {}, 0, 0},
      {"negative", {"q"}, 0, -1},
      {"positive", {"e"}, 0, 1},
      {"both", {"q", "e"}, 0, 0},
      {"stick left", {}, -0.5f, -0.46875f},
      {"stick right full", {}, 1, 1},
      {"stick in dead zone", {}, 0.1f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : c.keys) input().OnKey(key, true);
    // Also sent in the key-only cases, with x at 0, so that the stick composite stays at rest and
    // the q/e composite alone decides the value.
    input().OnGamepadStick("leftStick", {c.stickX, 0});
    // The dead zone ends at 0.125, so a raw 0.1 reads as 0, and from 0.925 outwards the result
    // stays at 1, so a raw 1 does not read above 1.
    EXPECT_NEAR(asset->FindAction("Axis")->ReadValue<float>(), c.axis, 1e-5f);
    for (const char* key : c.keys) input().OnKey(key, false);
    // The stick keeps its last value until told otherwise, so it is put back to rest by hand for
    // the next case.
    input().OnGamepadStick("leftStick", {0, 0});
  }
}

TEST_F(InputActionsTest, ButtonPerformsOncePerPressAndCancelsOnRelease) {
  // A button action raises started and performed from the same press, both with the value 1.
  input().OnKey("space", true);
  EXPECT_EQ(Take(), (std::vector<Call>{{"Fire", kStarted, {1, 0}}, {"Fire", kPerformed, {1, 0}}}));

  // Holding: the same key again, another binding of the action, unrelated keys, new frames.
  input().OnKey("space", true);
  // A new frame must not repeat performed for a button that is merely still held.
  input().BeginFrame();
  input().OnGamepadButton("buttonSouth", true);
  input().OnKey("k", true);
  // Space still holds the action, so letting go of the second binding must not cancel it.
  input().OnGamepadButton("buttonSouth", false);
  EXPECT_TRUE(Take().empty());

  // Now the last control holding the action lets go, and canceled arrives with the value 0.
  input().OnKey("space", false);
  EXPECT_EQ(Take(), (std::vector<Call>{{"Fire", kCanceled, {0, 0}}}));

  input().OnKey("space", true);
  EXPECT_EQ(Take(), (std::vector<Call>{{"Fire", kStarted, {1, 0}}, {"Fire", kPerformed, {1, 0}}}));
  input().OnKey("space", false);
  EXPECT_EQ(Take().size(), 1u);
}

TEST_F(InputActionsTest, ValueStartsPerformsOnChangesAndCancelsAtZero) {
  // Leaving zero raises both started and performed, a later change raises performed alone, and the
  // return to zero raises canceled without a performed. Three inputs therefore give four calls.
  input().OnGamepadAxis("rightTrigger", 0.25f);
  input().OnGamepadAxis("rightTrigger", 0.75f);
  input().OnGamepadAxis("rightTrigger", 0.0f);
  EXPECT_EQ(Take(), (std::vector<Call>{{"Throttle", kStarted, {0.25f, 0}},
                                       {"Throttle", kPerformed, {0.25f, 0}},
                                       {"Throttle", kPerformed, {0.75f, 0}},
                                       {"Throttle", kCanceled, {0, 0}}}));
}

TEST_F(InputActionsTest, PassThroughReportsEveryChangeIncludingTheReturnToZero) {
  input().OnKey("d", true);
  input().OnKey("d", true);  // no change: nothing reported
  input().OnKey("w", true);
  // Back from the diagonal to plain right: the composite is worked out again from the keys still
  // held, so the value returns to exactly (1, 0).
  input().OnKey("w", false);
  input().OnKey("d", false);
  const float d = 0.70710677f;
  const auto got = Take();
  // Five key events give four calls, because the repeated press of "d" changes nothing. A
  // PassThrough action reports performed only, with neither started nor canceled around it.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (Call{"Move", kPerformed, {1, 0}}));
  EXPECT_EQ(got[1].phase, kPerformed);
  EXPECT_NEAR(got[1].value.x, d, 1e-5f);
  EXPECT_NEAR(got[1].value.y, d, 1e-5f);
  EXPECT_EQ(got[2], (Call{"Move", kPerformed, {1, 0}}));
  EXPECT_EQ(got[3], (Call{"Move", kPerformed, {0, 0}}));
}

TEST_F(InputActionsTest, StrongerOrLatestBindingDrivesAnActionWithSeveralBindings) {
  input().OnKey("a", true);           // WASD composite: -1
  input().OnKey("rightArrow", true);  // arrows composite: +1, equally strong and newer
  // Both composites have length 1, so strength does not decide and the one that changed last wins.
  // The two are not added up, which would give 0.
  EXPECT_EQ(asset->FindAction("Move")->ReadValue<Vec2>(), Vec2(1, 0));
  input().OnKey("rightArrow", false);  // back to the key still held
  EXPECT_EQ(asset->FindAction("Move")->ReadValue<Vec2>(), Vec2(-1, 0));
  // Through the dead zone this reads (0.3 - 0.125) / 0.8 = 0.21875, well below the key's 1. Being
  // the newest input does not help a weaker binding.
  input().OnGamepadStick("leftStick", {0.3f, 0});  // weaker than the key
  EXPECT_EQ(asset->FindAction("Move")->ReadValue<Vec2>(), Vec2(-1, 0));
  input().OnKey("a", false);
  // With the key gone the stick takes over without having moved again. The limit of 0.2 sits just
  // under its value of 0.21875.
  EXPECT_GT(asset->FindAction("Move")->ReadValue<Vec2>().x, 0.2f);
}

TEST_F(InputActionsTest, DisabledMapCallsBackNothing) {
  engine::InputActionMap& map = *asset->FindActionMap("Test");
  input().OnKey("space", true);
  // Drops the started and performed of this press, so that the check below sees only what comes
  // after Disable().
  Take();
  map.Disable();  // while held: no canceled either
  EXPECT_FALSE(map.enabled());
  EXPECT_EQ(asset->FindAction("Fire")->phase(), InputActionPhase::Disabled);
  // The devices keep tracking these changes while the map is off; only the callbacks are held
  // back. At the end space, "d" and the trigger are all held.
  input().OnKey("space", false);
  input().OnKey("space", true);
  input().OnKey("d", true);
  input().OnGamepadAxis("rightTrigger", 1);
  EXPECT_TRUE(Take().empty());

  // Enabled again while space is held: nothing until space is pressed anew.
  map.Enable();
  // An unrelated key gives the enabled map a chance to react to stale state. "d" and the trigger
  // are still held as well, so Move and Throttle have to stay silent along with Fire.
  input().OnKey("k", true);
  EXPECT_TRUE(Take().empty());
  // Fire never started after the map was enabled, so this release has nothing to cancel.
  input().OnKey("space", false);
  EXPECT_TRUE(Take().empty());
  input().OnKey("space", true);
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(InputActionsTest, CallbacksMayDisableTheMapOrDestroyTheAsset) {
  engine::InputAction& fire = *asset->FindAction("Fire");
  // Disables the asset from inside the started event, so the performed that would follow from the
  // same key press has to be dropped.
  fire.started.Add([this](const engine::InputCallbackContext&) { asset->Disable(); });
  input().OnKey("space", true);
  // The recorder saw started (it was added first); performed never came.
  EXPECT_EQ(Take(), (std::vector<Call>{{"Fire", kStarted, {1, 0}}}));

  // Space is still down at this point. It has to be released before the next press can start Fire
  // again.
  asset->Enable();
  input().OnKey("space", false);
  // Destroys the action whose event is being raised, so the dispatch may not touch the asset once
  // this handler returns. The reference fire dangles from then on and must not be used below.
  fire.started.Add([this](const engine::InputCallbackContext&) { asset.reset(); });
  input().OnKey("space", true);
  EXPECT_EQ(asset, nullptr);
  input().OnKey("space", false);  // nothing left to call
}

// The window loses the focus with keys, a gamepad button and a finger held: their releases never
// arrive, so everything lets go at once and the next press counts as a new press.
TEST_F(InputActionsTest, FocusLossLetsGoOfEverythingHeld) {
  input().OnKey("space", true);
  input().OnKey("d", true);
  input().OnGamepadAxis("rightTrigger", 0.8f);
  input().OnPointer({engine::PointerEventType::Down, 3, {10, 20}});
  std::vector<engine::PointerEventType> pointerEvents;
  // Added after the finger went down, so the Up caused by the focus loss is the only event it
  // sees.
  input().AddPointerListener([&](const engine::PointerEvent& e) { pointerEvents.push_back(e.type); });
  Take();

  input().OnFocusLost();
  const auto got = Take();
  // Searched for rather than compared as a list, because the order between different actions is
  // not what matters here. The size check below rules out extra calls.
  EXPECT_NE(std::find(got.begin(), got.end(), Call{"Fire", kCanceled, {0, 0}}), got.end());
  // Move is a PassThrough action, so letting go shows up as performed with zero, where Fire and
  // Throttle are canceled.
  EXPECT_NE(std::find(got.begin(), got.end(), Call{"Move", kPerformed, {0, 0}}), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), Call{"Throttle", kCanceled, {0, 0}}), got.end());
  EXPECT_EQ(got.size(), 3u);
  EXPECT_FALSE(input().IsKeyDown("space"));
  EXPECT_TRUE(input().touches().empty());
  EXPECT_EQ(input().ReadControl("<Pointer>/press"), Vec2{});
  EXPECT_EQ(input().ReadControl("<Touchscreen>/position"), Vec2(10, 20));  // positions stay
  EXPECT_EQ(pointerEvents, std::vector<engine::PointerEventType>{engine::PointerEventType::Up});

  // Back in focus, a new press is a new press; a late release changes nothing.
  input().OnKey("space", false);
  EXPECT_TRUE(Take().empty());
  input().OnKey("space", true);
  EXPECT_EQ(Take(), (std::vector<Call>{{"Fire", kStarted, {1, 0}}, {"Fire", kPerformed, {1, 0}}}));
}

// Two controllers feed the one gamepad: the release or the resting stick of one does not undo
// what the other holds, and unplugging one lets go of what it held only.
TEST_F(InputActionsTest, TwoGamepadsDriveOneActionWithoutUndoingEachOther) {
  // Empties the record through Take(), so the "Axis" calls are dropped for good and do not turn up
  // in a later check.
  const auto takeMoveAndFire = [this] {
    std::vector<Call> out;
    for (const Call& c : Take())
      if (c.action != "Axis") out.push_back(c);  // "Axis" reads the stick too
    return out;
  };
  // The last argument tells the controllers apart. Each one's state is kept separately behind the
  // single gamepad that bindings see.
  input().OnGamepadButton("buttonSouth", true, 1);
  EXPECT_EQ(Take().size(), 2u);  // started, performed
  input().OnGamepadButton("buttonSouth", true, 2);
  input().OnGamepadButton("buttonSouth", false, 2);  // pad 1 still holds it
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(InputSystem::GetButton("Accept"));

  input().OnGamepadStick("leftStick", {1, 0}, 1);
  EXPECT_EQ(takeMoveAndFire(), (std::vector<Call>{{"Move", kPerformed, {1, 0}}}));
  // Both values lie inside the dead zone. If they simply overwrote the shared stick, Move would
  // drop from (1, 0) to zero here.
  input().OnGamepadAxis("leftStick/x", 0.04f, 2);  // the other pad's stick at rest
  input().OnGamepadAxis("leftStick/y", -0.02f, 2);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(asset->FindAction("Move")->ReadValue<Vec2>(), Vec2(1, 0));

  // Pad 2 takes the button, then pad 1 is unplugged while holding the button and the stick.
  input().OnGamepadButton("buttonSouth", true, 2);
  input().OnGamepadRemoved(1);
  EXPECT_EQ(takeMoveAndFire(), (std::vector<Call>{{"Move", kPerformed, {0, 0}}}));
  EXPECT_TRUE(asset->FindAction("Fire")->IsPressed());
  ASSERT_NE(input().gamepad(), nullptr);  // pad 2 is still there
  input().OnGamepadButton("buttonSouth", false, 2);
  EXPECT_EQ(Take(), (std::vector<Call>{{"Fire", kCanceled, {0, 0}}}));
  // Pad 2's y is still -0.02 from before, so the stick is about 1.0002 long and x comes out near
  // -0.9998 once scaled to length 1. Hence the wider tolerance of 1e-3.
  input().OnGamepadAxis("leftStick/x", -1.0f, 2);
  EXPECT_NEAR(asset->FindAction("Move")->ReadValue<Vec2>().x, -1.0f, 1e-3f);
}

TEST_F(InputActionsTest, DeviceFilterLeavesOutOtherDevices) {
  // Device names are given without the angle brackets used in control paths. Fire is bound to
  // space and to the gamepad, and only the space binding still counts.
  asset->SetDevices(std::vector<std::string>{"Keyboard"});
  input().OnGamepadButton("buttonSouth", true);
  EXPECT_TRUE(Take().empty());
  input().OnKey("space", true);
  EXPECT_EQ(Take().size(), 2u);
  // No value means no filter, which differs from a list that names devices.
  asset->SetDevices(std::nullopt);
  EXPECT_EQ(asset->devices(), std::nullopt);
}

// ------------------------------------------------------------------ malformed documents

struct BadDocument {
  const char* name;
  std::string json;
  // Part of the one error line that the document must log.
  const char* errorFragment;
  int actionsLeft;  // actions built from the rest
};

// Joins the pieces as plain text, so the caller supplies the commas between entries and can pass
// malformed parts on purpose. The result is one map "M" in a document "Bad".
std::string MapWith(const std::string& actions, const std::string& bindings) {
  return R"({"name":"Bad","maps":[{"name":"M","actions":[)" + actions + R"(],"bindings":[)" + bindings + "]}]}";
}

const std::string kJump = R"({"name":"Jump","type":"Button"})";
// In the binding cases this valid binding is placed after the bad one, which shows that parsing
// goes on past the error.
const std::string kJumpOnSpace = R"({"path":"<Keyboard>/space","action":"Jump"})";

TEST(InputDocumentErrors, BadPartsAreLoggedAndLeftOut) {
  const std::vector<BadDocument> cases = {
      {"not JSON", "{ \"maps\": [ ", "not valid JSON", 0},
      {"not an object", "[1, 2]", "not a JSON object", 0},
      {"no maps", R"({"name":"Bad"})", "\"maps\" is missing", 0},
      {"map without name", R"({"maps":[{"actions":[]}]})", "map 1: not an object with a \"name\"", 0},
      {"action without type", MapWith(kJump + R"(,{"name":"Run"})", kJumpOnSpace), "\"type\" is missing", 1},
      {"unknown action type", MapWith(kJump + R"(,{"name":"Run","type":"Toggle"})", kJumpOnSpace),
       "unknown type \"Toggle\"", 1},
      {"unknown composite with its parts",
       MapWith(kJump, R"({"name":"c","path":"3DVector","action":"Jump","isComposite":true},
                         {"name":"up","path":"<Keyboard>/w","action":"Jump","isPartOfComposite":true},)" +
                          kJumpOnSpace),
       "unknown composite \"3DVector\"", 1},
      {"part without composite",
       MapWith(kJump,
               R"({"name":"up","path":"<Keyboard>/w","action":"Jump","isPartOfComposite":true},)" + kJumpOnSpace),
       "has no composite before it", 1},
      {"unknown part name",
       MapWith(kJump, R"({"name":"c","path":"1DAxis","action":"Jump","isComposite":true},
                         {"name":"sideways","path":"<Keyboard>/w","isPartOfComposite":true},)" +
                          kJumpOnSpace),
       "\"sideways\" is not a part of a 1DAxis composite", 1},
      {"unknown action", MapWith(kJump, R"({"path":"<Keyboard>/w","action":"Fly"},)" + kJumpOnSpace),
       "unknown action \"Fly\"", 1},
      {"binding without path", MapWith(kJump, R"({"action":"Jump"},)" + kJumpOnSpace), "\"path\" is missing", 1},
      {"bad control path", MapWith(kJump, R"({"path":"Keyboard/w","action":"Jump"},)" + kJumpOnSpace),
       "\"Keyboard/w\" is not a control path", 1},
      {"unknown device", MapWith(kJump, R"({"path":"<Wheel>/w","action":"Jump"},)" + kJumpOnSpace),
       "is not a control path", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left "w" and space held. Without this, pressing space again would be no
    // change and "Jump" would not be performed.
    InputSystem::Reset();
    LogCapture log;
    std::unique_ptr<InputActionAsset> asset;
    ASSERT_NO_THROW(asset = InputActionAsset::FromJson(c.json));
    // Even text that is not JSON yields an empty asset rather than null.
    ASSERT_NE(asset, nullptr);
    // One error for the whole bad part: an unknown composite is reported once, and its parts are
    // skipped without errors of their own.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.errorFragment)) << (log.lines().empty() ? "" : log.lines().front().text);
    ASSERT_EQ(static_cast<int>(asset->actions().size()), c.actionsLeft);
    if (c.actionsLeft == 0) continue;
    // What is left still works: space performs "Jump"; keys of skipped bindings do nothing.
    int performed = 0;
    asset->FindAction("Jump")->performed += [&](const engine::InputCallbackContext&) { ++performed; };
    asset->Enable();
    // Several of the bad bindings name "w", so a binding that was logged but kept by mistake would
    // show up here.
    InputSystem::Instance().OnKey("w", true);
    EXPECT_EQ(performed, 0);
    InputSystem::Instance().OnKey("space", true);
    EXPECT_EQ(performed, 1);
  }
  // No fixture cleans up after this test, and the last case leaves keys held in the shared
  // singleton.
  InputSystem::Reset();
}

TEST(InputDocumentErrors, ExactMessageForAnUnknownComposite) {
  LogCapture log;
  // Only the log matters here, so the returned asset is dropped at once.
  InputActionAsset::FromJson(MapWith(kJump, R"({"name":"c","path":"3DVector","action":"Jump","isComposite":true})"));
  // Bindings are numbered from 1 in messages, and the document and map names are quoted so that
  // the entry can be found.
  EXPECT_EQ(
      log.Count(LogLevel::Error,
                "Input document \"Bad\", map \"M\", binding 1: unknown composite \"3DVector\"; skipped with its parts"),
      1);
}

}  // namespace
