// The menus by keyboard alone: the title view's buttons, the settings panel, the controls screen
// (capture, cancel, swap) and Quit; the level selection's way back to the title.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/quolt_settings.h"
#include "game/input/binding_overrides.h"
#include "game/ui/menu_focus.h"
#include "game/ui/settings_panel.h"
#include "test_menu_fixture.h"

namespace {

using engine::GameObject;
using game::BindingDevice;
using game::BindingOverrides;

// Drives the menus through key presses alone and checks where the focus lands and which panel is
// active after each one. Tap from the base fixture holds a key for one frame and releases it in
// the next, so the menu has processed the press before a check reads it. Focused names the button
// held by the topmost MenuFocus, or "(none)", which shows which screen owns the keys. JumpKey and
// GrowKey read the current keyboard paths of the first two binding slots, so rebinding is checked
// in the bindings and not on labels.
class MenuFocusTest : public MenuTest {
 protected:
  bool Active(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  std::string Focused() {
    game::MenuFocus* top = game::MenuFocus::Top();
    return top && top->FocusedButton() ? top->FocusedButton()->gameObject().name : std::string("(none)");
  }
  std::string JumpKey() { return BindingOverrides::CurrentPath(BindingOverrides::Slots()[0], BindingDevice::keyboard); }
  std::string GrowKey() { return BindingOverrides::CurrentPath(BindingOverrides::Slots()[1], BindingDevice::keyboard); }
};

TEST_F(MenuFocusTest, TitleSettingsAndQuitByKeyboard) {
  StoreProgress(15, 3, 2);
  OpenMainScene();
  EXPECT_EQ(Focused(), "PlayButton");
  Tap("downArrow");
  EXPECT_EQ(Focused(), "SettingsButton");
  Tap("enter");
  ASSERT_TRUE(Active("SettingsPanel"));
  EXPECT_EQ(Focused(), "Row_0") << "the panel opens on its first row";
  EXPECT_FLOAT_EQ(game::QuoltSettings::Load().effectsVolume, 1.0f);
  Tap("downArrow");
  // Each press takes off 0.1, so two presses bring the default 1.0 down to 0.8. The value is read
  // back with Load, which shows that the change is stored while the panel is still open.
  Tap("leftArrow");
  Tap("leftArrow");
  EXPECT_FLOAT_EQ(game::QuoltSettings::Load().effectsVolume, 0.8f) << "left/right change the focused value";
  Tap("escape");
  EXPECT_FALSE(Active("SettingsPanel"));
  EXPECT_TRUE(Title()->activeSelf()) << "Escape goes back to the title view";
  EXPECT_EQ(Focused(), "SettingsButton");

  if (game::IsDesktopBuild()) {
    Tap("rightArrow");
    EXPECT_EQ(Focused(), "QuitButton");
    Tap("enter");
    EXPECT_TRUE(runtime().quitRequested());
    EXPECT_TRUE(game::GameManager::GetLevelJsonData(2).isAvaliable) << "the record is already safe";
  }
}

TEST_F(MenuFocusTest, ControlsScreenCapturesCancelsAndSwaps) {
  OpenMainScene();
  Tap("downArrow");
  Tap("enter");  // settings
  // Ten presses are more than the six steps from Row_0 to Row_6, so a focus that wrapped round
  // would end on another row.
  for (int i = 0; i < 10; ++i) Tap("downArrow");
  EXPECT_EQ(Focused(), "Row_6") << "the focus stops at the last row (back)";
  Tap("upArrow");
  EXPECT_EQ(Focused(), "Row_5");
  Tap("enter");
  ASSERT_TRUE(Active("RemapPanel"));
  EXPECT_FALSE(Active("SettingsPanel"));
  auto* remap = GameObject::FindObjectOfType<game::RemapPanel>();
  ASSERT_NE(remap, nullptr);

  Tap("enter");  // the Jump key cell waits for a key
  EXPECT_TRUE(remap->capturing());
  Tap("escape");
  EXPECT_FALSE(remap->capturing());
  EXPECT_TRUE(Active("RemapPanel")) << "the Escape that cancels does not also leave the screen";
  EXPECT_EQ(JumpKey(), "<keyboard>/space");

  // The focus is still on the Jump cell after the cancelled capture, so Enter starts a second one
  // without any move.
  Tap("enter");
  Tap("z");  // Increase's key: swapped
  EXPECT_FALSE(remap->capturing());
  EXPECT_EQ(JumpKey(), "<keyboard>/z");
  // The two slots exchange keys, so Jump takes z, Increase takes space, and no key ends up on both
  // actions.
  EXPECT_EQ(GrowKey(), "<keyboard>/space");
  EXPECT_TRUE(Active("RemapPanel")) << "the key just bound does not act on the screen";

  Tap("escape");
  EXPECT_FALSE(Active("RemapPanel"));
  EXPECT_TRUE(Active("SettingsPanel")) << "back from the controls screen to the settings";
}

TEST_F(MenuFocusTest, SelectionGoesBackToTheTitleAndLeavesTheStripAloneUnderThePanel) {
  StoreProgress(15, 5, 4);
  OpenMainScene(2);
  game::MainLevels_Manager* m = Selector();
  ASSERT_TRUE(m->gameObject().activeInHierarchy());
  runtime().RunFrames(30);
  const int selected = m->selectedIndex();
  // A tap opens the settings while the keyboard focus is still on the strip.
  EXPECT_EQ(Focused(), "PlayButton");
  GameObject* settingsButton = nullptr;
  // The title view has a button of the same name, so the search goes through the selection's own
  // children instead of finding by name.
  for (engine::Transform* c : m->gameObject().transform().children())
    if (c->gameObject().name == "SettingsButton") settingsButton = &c->gameObject();
  ASSERT_NE(settingsButton, nullptr);
  settingsButton->GetComponent<engine::UIButton>()->Click();
  runtime().Frame();
  ASSERT_TRUE(Active("SettingsPanel"));
  Tap("rightArrow");
  Tap("enter");
  runtime().RunFrames(20);
  EXPECT_EQ(m->selectedIndex(), selected) << "keys meant for the panel do not step the strip below";
  EXPECT_EQ(scene(), "MainScene") << "nor enter a level";
  Tap("escape");
  EXPECT_FALSE(Active("SettingsPanel"));
  // Each Escape closes one layer: the first closed the panel, this one leaves the selection.
  Tap("escape");
  EXPECT_TRUE(Title()->activeSelf()) << "Escape on the selection returns to the title view";
}

}  // namespace
