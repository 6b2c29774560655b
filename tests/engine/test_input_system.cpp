// Device state, named buttons, sticks, pointers and the SDL name tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/log.h"

using engine::InputSystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Vec2;

namespace {

// Sends raw device events to the InputSystem singleton and reads them back as named buttons,
// control paths, device objects, touches and pointer events. BeginFrame() marks the frame
// boundary: down and up edges last until the next call, while held state carries over, so the
// tests call it where they need fresh edges. State is shared by the whole process, and the fixture
// resets it around each of its tests. The last test needs no device state and checks only how SDL
// numbers map to control names.
class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { InputSystem::Reset(); }
  void TearDown() override { InputSystem::Reset(); }
  InputSystem& input() { return InputSystem::Instance(); }
};

TEST_F(InputSystemTest, AcceptGoesDownForOneFrameFromEnterOrGamepadSouth) {
  for (const char* path : {"<Keyboard>/enter", "<Keyboard>/numpadEnter", "<Gamepad>/buttonSouth"}) {
    SCOPED_TRACE(path);
    // Clears the up edge left by the previous path, so each path starts from a quiet button.
    input().BeginFrame();
    EXPECT_FALSE(InputSystem::GetButton("Accept"));
    input().SetControlValue(path, 1.0f);
    EXPECT_TRUE(InputSystem::GetButtonDown("Accept"));
    EXPECT_TRUE(InputSystem::GetButton("Accept"));
    // The next frame ends the down edge although the control is still held; GetButton keeps
    // reporting the hold.
    input().BeginFrame();
    EXPECT_FALSE(InputSystem::GetButtonDown("Accept"));
    EXPECT_TRUE(InputSystem::GetButton("Accept"));
    input().SetControlValue(path, 0.0f);
    EXPECT_TRUE(InputSystem::GetButtonUp("Accept"));
    EXPECT_FALSE(InputSystem::GetButton("Accept"));
  }
  // Space is the jump key, not Accept.
  input().BeginFrame();
  input().OnKey("space", true);
  EXPECT_FALSE(InputSystem::GetButtonDown("Accept"));
}

TEST_F(InputSystemTest, NamedButtonHeldThroughTwoControlsGoesDownOnce) {
  input().BeginFrame();
  input().OnKey("enter", true);
  input().BeginFrame();
  input().OnGamepadButton("buttonSouth", true);  // already down through enter
  EXPECT_FALSE(InputSystem::GetButtonDown("Accept"));
  // The button as a whole is down while at least one of its controls is, so this release gives no
  // up edge as long as the gamepad holds it.
  input().OnKey("enter", false);
  EXPECT_TRUE(InputSystem::GetButton("Accept"));
  EXPECT_FALSE(InputSystem::GetButtonUp("Accept"));
}

TEST_F(InputSystemTest, TapBetweenTwoFramesStillCountsAsDown) {
  input().BeginFrame();
  input().OnKey("enter", true);
  input().OnKey("enter", false);
  // Edges are remembered for the frame and not derived from the state at its end. Comparing the
  // states at the two frame boundaries would miss this tap, as both say released.
  EXPECT_TRUE(InputSystem::GetButtonDown("Accept"));
  EXPECT_TRUE(InputSystem::GetButtonUp("Accept"));
  EXPECT_FALSE(InputSystem::GetButton("Accept"));
}

TEST_F(InputSystemTest, UnknownNamedButtonIsFalseWithOneErrorLine) {
  LogCapture log;
  EXPECT_FALSE(InputSystem::GetButtonDown("Jumpy"));
  // The second query for the same unknown name adds no line, so code that polls each frame does
  // not flood the log.
  EXPECT_FALSE(InputSystem::GetButton("Jumpy"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Input button \"Jumpy\" is not set up"), 1);

  input().SetButtonBindings("Jumpy", {"<Keyboard>/j"});
  input().OnKey("j", true);
  // Set up as "Jumpy" and asked for as "jumpy": button names are matched without regard to case.
  EXPECT_TRUE(InputSystem::GetButtonDown("jumpy"));
}

TEST_F(InputSystemTest, KeyboardStateAndPressedThisFrame) {
  const engine::Keyboard* keyboard = input().keyboard();
  ASSERT_NE(keyboard, nullptr);
  input().BeginFrame();
  input().OnKey("leftCtrl", true);
  EXPECT_TRUE(input().IsKeyDown("leftCtrl"));
  EXPECT_TRUE(input().IsKeyDown("LEFTCTRL"));
  EXPECT_TRUE(keyboard->WasPressedThisFrame("leftCtrl"));
  input().BeginFrame();
  EXPECT_TRUE(keyboard->IsKeyDown("leftCtrl"));
  EXPECT_FALSE(keyboard->WasPressedThisFrame("leftCtrl"));
  input().OnKey("leftCtrl", false);
  // The release edge shows in the same frame as the event, with no BeginFrame() in between.
  EXPECT_TRUE(keyboard->WasReleasedThisFrame("leftCtrl"));
  EXPECT_FALSE(input().IsKeyDown("leftCtrl"));

  input().SetKeyboardPresent(false);
  // Null stands for no keyboard, so callers have to check the pointer before using it.
  EXPECT_EQ(input().keyboard(), nullptr);
}

TEST_F(InputSystemTest, StickReadsThroughRadialDeadZone) {
  struct Case {
    Vec2 raw;
    Vec2 read;
  };
  const std::vector<Case> cases = {
      {{0.1f, 0}, {0, 0}},     {{0.08f, 0.08f}, {0, 0}}, {{0.525f, 0}, {0.5f, 0}},
      {{0, -0.925f}, {0, -1}}, {{1, 0}, {1, 0}},         {{0.3f, 0.4f}, {0.28125f, 0.375f}},
  };
  for (const auto& c : cases) {
    input().OnGamepadStick("leftStick", c.raw);
    // The dead zone works on the length of the stick vector and keeps its direction. (0.3, 0.4)
    // has length 0.5, which becomes (0.5 - 0.125) / 0.8 = 0.46875 along (0.6, 0.8), giving
    // (0.28125, 0.375). (0.08, 0.08) is only about 0.113 long, so it reads as zero.
    const Vec2 v = input().ReadControl("<Gamepad>/leftStick");
    EXPECT_NEAR(v.x, c.read.x, 1e-5f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(v.y, c.read.y, 1e-5f) << c.raw.x << "," << c.raw.y;
    // The raw reading bypasses the dead zone and returns exactly what was sent.
    EXPECT_EQ(input().ReadRawControl("<Gamepad>/leftStick"), c.raw);
  }
  input().OnGamepadStick("leftStick", {-1, 0});
  // Each half of an axis gives a positive amount in its own direction: x at -1 reads as 1 on
  // "left" and as 0 on "right".
  EXPECT_NEAR(input().ReadControl("<Gamepad>/leftStick/left").x, 1, 1e-6f);
  EXPECT_EQ(input().ReadControl("<Gamepad>/leftStick/right").x, 0);
  ASSERT_NE(input().gamepad(), nullptr);
  EXPECT_NEAR(input().gamepad()->leftStick().x, -1, 1e-6f);
}

TEST_F(InputSystemTest, StickAxesCanBeSetOneAtATime) {
  EXPECT_TRUE(input().SetControlValue("<Gamepad>/leftStick/x", 0.5f));
  // Setting y must keep the x set just before; the two calls build up one stick vector.
  EXPECT_TRUE(input().SetControlValue("<Gamepad>/leftStick/y", -0.25f));
  EXPECT_EQ(input().ReadRawControl("<Gamepad>/leftStick"), Vec2(0.5f, -0.25f));
}

TEST_F(InputSystemTest, BadControlPathsAreRefusedWithAWarning) {
  LogCapture log;
  EXPECT_FALSE(input().SetControlValue("space", 1.0f));
  EXPECT_FALSE(input().SetControlValue("<Joystick>/trigger", 1.0f));
  // This path can be read, as the test above does, but not set, because its value follows from the
  // stick's x.
  EXPECT_FALSE(input().SetControlValue("<Gamepad>/leftStick/left", 1.0f));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Input: \"space\" is not a control path; ignored"), 1);
}

TEST_F(InputSystemTest, DpadButtonsReadAsOneVector) {
  input().OnGamepadButton("dpad/up", true);
  input().OnGamepadButton("dpad/left", true);
  const Vec2 v = input().ReadControl("<Gamepad>/dpad");
  // Up and left add up to (-1, 1), which is scaled to length 1 just like a 2DVector composite.
  EXPECT_NEAR(v.x, -0.70710677f, 1e-5f);
  EXPECT_NEAR(v.y, 0.70710677f, 1e-5f);
}

TEST_F(InputSystemTest, TouchesAndMouseBecomePointerControlsAndEvents) {
  std::vector<PointerEvent> seen;
  const int id = input().AddPointerListener([&](const PointerEvent& e) { seen.push_back(e); });

  input().OnPointer({PointerEventType::Down, 0, {10, 20}});
  input().OnPointer({PointerEventType::Down, 3, {50, 60}});
  // A move changes the current position only; startPosition stays where the finger went down.
  input().OnPointer({PointerEventType::Move, 0, {12, 22}});
  ASSERT_EQ(input().touches().size(), 2u);
  EXPECT_EQ(input().touches()[0].position, Vec2(12, 22));
  EXPECT_EQ(input().touches()[0].startPosition, Vec2(10, 20));
  EXPECT_EQ(input().ReadControl("<Pointer>/press").x, 1);
  // The pointer follows finger 0, which touched first, and not finger 3, which came later.
  EXPECT_EQ(input().ReadControl("<Pointer>/position"), Vec2(12, 22));

  input().OnPointer({PointerEventType::Up, 0, {12, 22}});
  // When the leading finger lifts, the pointer passes to the one still down instead of staying at
  // the old spot.
  EXPECT_EQ(input().ReadControl("<Pointer>/position"), Vec2(50, 60));
  input().OnPointer({PointerEventType::Up, 3, {50, 60}});
  EXPECT_TRUE(input().touches().empty());
  EXPECT_EQ(input().ReadControl("<Pointer>/press").x, 0);

  input().OnPointer({PointerEventType::Down, engine::kMousePointerId, {5, 5}});
  EXPECT_EQ(input().ReadControl("<Mouse>/leftButton").x, 1);
  EXPECT_EQ(input().ReadControl("<Pointer>/press").x, 1);
  // The mouse drives the shared pointer controls but is not listed as a touch.
  EXPECT_TRUE(input().touches().empty());
  // Two downs, a move and two ups from the fingers plus the mouse down make six.
  EXPECT_EQ(seen.size(), 6u);

  input().RemovePointerListener(id);
  input().OnPointer({PointerEventType::Up, engine::kMousePointerId, {5, 5}});
  // Still six: the mouse release came after the listener was removed.
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(InputSystemTest, RemovedGamepadLetsGoOfItsControls) {
  input().OnGamepadButton("buttonSouth", true);
  input().OnGamepadStick("leftStick", {1, 0});
  ASSERT_NE(input().gamepad(), nullptr);
  input().OnGamepadConnected(false);
  EXPECT_EQ(input().gamepad(), nullptr);
  // "Accept" was held through the gamepad alone, so losing the device releases it without a button
  // event.
  EXPECT_FALSE(InputSystem::GetButton("Accept"));
  EXPECT_EQ(input().ReadControl("<Gamepad>/leftStick"), Vec2{});
}

// SDL numbers are USB usage ids (scancodes) and SDL's positional controller buttons.
TEST(SdlInputNames, KeysAndButtonsUseTheDocumentNames) {
  EXPECT_EQ(engine::SdlScancodeControlName(4), "a");
  // Letters run on from "a" at 4, so "d" is 4 + 3 = 7 and "z" is 4 + 25 = 29.
  EXPECT_EQ(engine::SdlScancodeControlName(7), "d");
  EXPECT_EQ(engine::SdlScancodeControlName(29), "z");
  EXPECT_EQ(engine::SdlScancodeControlName(40), "enter");
  EXPECT_EQ(engine::SdlScancodeControlName(41), "escape");
  EXPECT_EQ(engine::SdlScancodeControlName(44), "space");
  EXPECT_EQ(engine::SdlScancodeControlName(79), "rightArrow");
  EXPECT_EQ(engine::SdlScancodeControlName(80), "leftArrow");
  EXPECT_EQ(engine::SdlScancodeControlName(224), "leftCtrl");
  // A scancode without a control name gives an empty string, not an error.
  EXPECT_EQ(engine::SdlScancodeControlName(0), "");
  EXPECT_EQ(engine::SdlGamepadButtonControlName(0), "buttonSouth");
  EXPECT_EQ(engine::SdlGamepadButtonControlName(1), "buttonEast");
  EXPECT_EQ(engine::SdlGamepadButtonControlName(2), "buttonWest");
  EXPECT_EQ(engine::SdlGamepadButtonControlName(3), "buttonNorth");
  EXPECT_EQ(engine::SdlGamepadButtonControlName(6), "start");
  // A null event is accepted and reported as not handled.
  EXPECT_EQ(engine::HandleSdlEvent(nullptr), false);
}

}  // namespace
