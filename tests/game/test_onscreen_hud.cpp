// The HUD's on-screen controls drive the figure's actions through the same controls as the
// keyboard: each button its key's action, the joystick "Horizontal"; the joystick is tinted
// while touched.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/input_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/core/game_manager.h"
#include "game/input/fade_joystick_controller.h"
#include "game/input/quolt_inputs.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/hud_prefab.h"
#include "game/ui/on_screen_controls_policy.h"

using engine::InputAction;
using game::UIButtonController;

namespace {

// Feeds touches to the level HUD and checks what reaches the character actions. ActionLog stands
// where the figure's handler would be: it counts performed and canceled callbacks by action name
// and keeps the latest horizontal value. OnScreenHudTest builds the HUD, connects the log to its
// own QuoltInputs and enables the actions. A touch injected into the event system then travels
// through the button or joystick and the input system to the log, and most touches need a frame to
// be processed before the log is read.
class ActionLog : public QuoltInputs::ICharacterActions {
 public:
  void OnAccept(const InputAction::CallbackContext& c) override { Note("Accept", c); }
  void OnIncrease(const InputAction::CallbackContext& c) override { Note("Increase", c); }
  void OnDecrease(const InputAction::CallbackContext& c) override { Note("Decrease", c); }
  void OnJump(const InputAction::CallbackContext& c) override { Note("Jump", c); }
  void OnChange(const InputAction::CallbackContext& c) override { Note("Change", c); }
  void OnHorizontal(const InputAction::CallbackContext& c) override { x = c.ReadValue<engine::Vec2>().x; }
  void Note(const std::string& action, const InputAction::CallbackContext& c) {
    // The flags are added as 0 or 1, so a callback in any other phase leaves both counts as they
    // were.
    performed[action] += c.performed();
    canceled[action] += c.canceled();
  }
  std::map<std::string, int> performed, canceled;
  float x = 0;
};

class OnScreenHudTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    engine::InputSystem::Reset();
    runtime().AddSystem<engine::Renderer>(1280, 720);
    events_ = runtime().AddSystem<engine::UIEventSystem>();
    // The buttons are activated by name before the HUD is built. The first test relies on this
    // when it requires each one to be active.
    for (const char* name : {"jumpButton", "zButton", "xButton", "cButton"}) game::GameManager::ActivateUIButton(name);
    game::OnScreenControlsPolicy::SetTouchScreenOverride(true);  // a phone: the controls show from the start
    hud_ = game::BuildLevelHud(nullptr);
    inputs_.Character().SetCallbacks(&log_);
    // The callbacks are in place before the actions are enabled, so no event of an enabled action
    // can miss the log.
    inputs_.Character().Enable();
    runtime().RunFrames(30);  // the buttons' "Activate" pop is over
  }
  void TearDown() override {
    // Drops the pointer to log_, which is destroyed before inputs_ because it is declared after
    // it.
    inputs_.Character().SetCallbacks(nullptr);
    engine::InputSystem::Reset();
    LevelTest::TearDown();
  }
  engine::Vec2 CentreOf(engine::GameObject& go) {
    return go.GetComponent<engine::RectTransform>()->GetScreenRect().center();
  }

  engine::UIEventSystem* events_ = nullptr;
  game::Hud_Manager* hud_ = nullptr;
  QuoltInputs inputs_;
  ActionLog log_;
};

TEST_F(OnScreenHudTest, EachButtonPerformsItsActionLikeItsKey) {
  struct Case {
    UIButtonController* button;
    const char* action;
    const char* key;
  };
  const Case cases[] = {{hud_->JumpButton(), "Jump", "space"},
                        {hud_->GrowButton(), "Increase", "z"},
                        {hud_->ShrinkButton(), "Decrease", "x"},
                        {hud_->ChangeButton(), "Change", "c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_TRUE(c.button->gameObject().activeInHierarchy());
    const engine::Vec2 at = CentreOf(c.button->gameObject());
    events_->InjectDown(at);
    // Press and release each get their own frame, so performed can be seen at 1 while canceled is
    // still 0.
    runtime().Frame();
    EXPECT_EQ(log_.performed[c.action], 1);
    EXPECT_EQ(log_.canceled[c.action], 0);
    events_->InjectUp(at);
    runtime().Frame();
    EXPECT_EQ(log_.canceled[c.action], 1);

    // The key does the same.
    engine::InputSystem::Instance().OnKey(c.key, true);
    engine::InputSystem::Instance().OnKey(c.key, false);
    // The key's callbacks run inside OnKey, so no frame is needed here. The total of 2 is one
    // touch plus one key press.
    EXPECT_EQ(log_.performed[c.action], 2);
    EXPECT_EQ(log_.canceled[c.action], 2);
  }
  // No button fed another's action (nor "Accept", which the gamepad's south button would).
  for (const Case& c : cases) EXPECT_EQ(log_.performed[c.action], 2) << c.action;
  EXPECT_EQ(log_.performed["Accept"], 0);
}

TEST_F(OnScreenHudTest, JoystickDrivesHorizontalAndIsTintedWhileTouched) {
  engine::GameObject* knob = engine::GameObject::Find("Knob");
  ASSERT_NE(knob, nullptr);
  auto* fade = knob->GetComponent<game::FadeJoystickController>();
  ASSERT_NE(fade, nullptr);
  // Taken once before the drag, since the knob may follow the touch. Both moves are therefore
  // measured from its resting place, and the second one crosses to the far side.
  const engine::Vec2 at = CentreOf(*knob);
  EXPECT_EQ(fade->_joystickHandle->color, fade->_fadeInColor);

  events_->InjectDown(at);
  events_->InjectMove(at + engine::Vec2{200, 0});  // past the stick's range: full right
  runtime().Frame();
  // A drag of 200 is cut to the stick's full deflection, so the value is exactly 1 and not in
  // proportion to the distance.
  EXPECT_FLOAT_EQ(log_.x, 1.0f);
  EXPECT_EQ(fade->_joystickHandle->color, fade->_fadeOutColor);
  EXPECT_EQ(fade->_joystickPerimeter->color, fade->_fadeOutColor);

  events_->InjectMove(at + engine::Vec2{-200, 0});
  runtime().Frame();
  EXPECT_FLOAT_EQ(log_.x, -1.0f);
  EXPECT_EQ(fade->_joystickHandle->color, fade->_fadeOutColor);  // a move changes no tint

  events_->InjectUp(at + engine::Vec2{-200, 0});
  runtime().Frame();
  // Letting go must send a zero, otherwise the last value of -1 would stay in the log and the
  // figure would keep walking.
  EXPECT_FLOAT_EQ(log_.x, 0.0f);
  EXPECT_EQ(fade->_joystickHandle->color, fade->_fadeInColor);
  EXPECT_EQ(fade->_joystickPerimeter->color, fade->_fadeInColor);
}

TEST_F(OnScreenHudTest, PauseButtonOpensThePanelWhichKeepsTouchesOffTheControls) {
  auto* level = MakeLevel(1);
  // The level is given the HUD before it starts, so that pausing acts on the same HUD the touches
  // go to.
  level->hudCanvas = hud_;
  leveltest::Probe* probe = MakeProbe("Probe");
  ASSERT_TRUE(StartLevel(level));
  (void)probe;
  engine::GameObject* pause = engine::GameObject::Find("PauseButton");
  ASSERT_NE(pause, nullptr);
  events_->InjectDown(CentreOf(*pause));
  // Press and release are queued together, and the single frame below is enough for the button to
  // count them as a click.
  events_->InjectUp(CentreOf(*pause));
  runtime().Frame();
  EXPECT_TRUE(game::QuoltLevel::GameIsFreezed());
  EXPECT_TRUE(hud_->pauseCanvas->gameObject().activeInHierarchy());
  // Under the open panel the jump button is not reached.
  const engine::Vec2 jump = CentreOf(hud_->JumpButton()->gameObject());
  // Aims at the middle of the jump button, where a touch performed Jump in the first test. With
  // the panel open the same touch must leave the count at 0.
  events_->InjectDown(jump);
  runtime().Frame();
  events_->InjectUp(jump);
  runtime().Frame();
  EXPECT_EQ(log_.performed["Jump"], 0);
}

}  // namespace
