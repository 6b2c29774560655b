// The on-screen stick and buttons drive the "Character" actions through the same controls as a
// gamepad or the keyboard.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/on_screen_controls.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/input/quolt_inputs.h"

using namespace engine;

namespace {

// A pointer on the on-screen stick or button ends up as a callback of the Character map. Injected
// pointer events are handled in the next rt.Frame(); the stick and the button then write to
// InputSystem controls, and the actions bound to those controls call JumpCounter. HudScene builds
// the whole chain, and its counters run on through a test without being cleared. Input given
// straight to InputSystem and the hiding of a control are checked with no frame between.
class JumpCounter : public QuoltInputs::ICharacterActions {
 public:
  // performed() adds 1 or 0, so the started and canceled phases leave the count alone.
  void OnAccept(const InputAction::CallbackContext& c) override { accepts += c.performed(); }
  void OnIncrease(const InputAction::CallbackContext&) override {}
  void OnDecrease(const InputAction::CallbackContext&) override {}
  void OnJump(const InputAction::CallbackContext& c) override {
    jumps += c.performed();
    releases += c.canceled();
  }
  void OnChange(const InputAction::CallbackContext&) override {}
  // Keeps the latest value of any phase, so letting go of the stick shows up as 0.
  void OnHorizontal(const InputAction::CallbackContext& c) override { x = c.ReadValue<Vec2>().x; }
  int accepts = 0, jumps = 0, releases = 0;
  float x = 0;
};

RectTransform* MakeImage(Transform* parent, const char* name, Vec2 pos, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rect = go->AddComponent<RectTransform>();
  rect->anchoredPosition = pos;
  rect->sizeDelta = size;
  go->AddComponent<UIImage>();
  return rect;
}

// A 400 x 200 screen: the stick's ring is centred on pixel (100, 100), the jump button on (300, 100).
struct HudScene {
  // Members are destroyed in reverse order, so the runtime declared here outlives the wrapper and
  // the receiver below.
  Runtime rt;
  UIEventSystem* events;
  RectTransform* knob;
  OnScreenStick* stick;
  OnScreenButton* jump;
  QuoltInputs inputs;
  JumpCounter receiver;

  HudScene() {
    InputSystem::Reset();
    rt.AddSystem<Renderer>(400, 200);
    events = rt.AddSystem<UIEventSystem>();
    auto* canvas = GameObject::Create("HUD")->AddComponent<Canvas>();
    // One canvas unit is one pixel, measured from the screen's centre at (200, 100): x = -100 puts
    // the ring on pixel 100 and x = 100 puts the button on pixel 300.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    RectTransform* ring = MakeImage(&canvas->transform(), "Ring", {-100, 0}, {120, 120});
    knob = MakeImage(&ring->transform(), "Knob", {0, 0}, {40, 40});
    stick = knob->gameObject().AddComponent<OnScreenStick>();
    // The drag distance that counts as full deflection; the tests below drag beyond it to reach
    // exactly 1.
    stick->movementRange = 50;
    jump =
        MakeImage(&canvas->transform(), "JumpButton", {100, 0}, {60, 60})->gameObject().AddComponent<OnScreenButton>();
    jump->controlPath = "<Keyboard>/space";
    inputs.Character().SetCallbacks(&receiver);
    inputs.Character().Enable();
    rt.Frame();
  }
  // This body runs before the members are destroyed, so the input system is reset while the
  // wrapper and its receiver still exist.
  ~HudScene() { InputSystem::Reset(); }
};

TEST(OnScreenControls, StickDrivesHorizontalFromMinusOneToOneAndSpringsBack) {
  HudScene s;
  s.events->InjectDown({100, 100});
  // 100 pixels of drag are cut to the range of 50: the value is 50 / 50 = 1 and the knob stops at
  // x = 50.
  s.events->InjectMove({200, 100});  // past the range: full right
  s.rt.Frame();
  EXPECT_TRUE(s.stick->isHeld());
  EXPECT_FLOAT_EQ(s.receiver.x, 1.0f);
  EXPECT_EQ(s.knob->anchoredPosition, Vec2(50, 0));

  // A real controller lying still does not undo the on-screen stick.
  InputSystem::Instance().OnGamepadAxis("leftStick/x", 0.03f, 1);
  EXPECT_FLOAT_EQ(s.inputs.Character().Horizontal().ReadValue<Vec2>().x, 1.0f);

  // The offset from (100, 100) is 40 left and 40 up, about 56.6 long and so beyond 50. It is cut
  // to length 1, about (-0.71, 0.71). Screen y grows downwards while the stick's y grows upwards,
  // hence the positive y.
  s.events->InjectMove({60, 60});  // left and up on the screen
  s.rt.Frame();
  const Vec2 v = s.stick->value();
  EXPECT_LT(v.x, -0.5f);
  EXPECT_GT(v.y, 0.5f);
  EXPECT_NEAR(v.magnitude(), 1.0f, 1e-4f);
  EXPECT_LT(s.receiver.x, -0.5f);

  s.events->InjectUp({60, 60});
  s.rt.Frame();
  EXPECT_FALSE(s.stick->isHeld());
  EXPECT_EQ(s.receiver.x, 0.0f);
  EXPECT_EQ(s.knob->anchoredPosition, Vec2(0, 0));
}

TEST(OnScreenControls, ButtonActsAsItsKeyAndLetsGoWhenHidden) {
  HudScene s;
  s.events->InjectDown({300, 100});
  s.rt.Frame();
  EXPECT_EQ(s.receiver.jumps, 1);
  EXPECT_EQ(s.receiver.accepts, 0) << "the space key stands for Jump only";
  s.events->InjectUp({300, 100});
  s.rt.Frame();
  EXPECT_EQ(s.receiver.releases, 1);

  // Held controls let go when they are hidden.
  s.events->InjectDown({300, 100}, 0);
  // Pointer 1 takes the stick while pointer 0 holds the button, so both controls are held at once.
  s.events->InjectDown({100, 100}, 1);
  s.events->InjectMove({40, 100}, 1);
  s.rt.Frame();
  EXPECT_EQ(s.receiver.jumps, 2);
  EXPECT_FLOAT_EQ(s.receiver.x, -1.0f);
  // Neither pointer is lifted and no frame runs before the checks, so deactivating the object must
  // itself release the control.
  s.jump->gameObject().SetActive(false);
  s.stick->gameObject().SetActive(false);
  // Counted over the whole test: one from the lifted pointer, one from hiding.
  EXPECT_EQ(s.receiver.releases, 2);
  EXPECT_EQ(s.receiver.x, 0.0f);
  // Looks at the key itself: a space key left down would hold back the next jump even though the
  // action was canceled.
  EXPECT_FALSE(InputSystem::Instance().IsKeyDown("space"));
}

}  // namespace
