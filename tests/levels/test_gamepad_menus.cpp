// A shipped level played with a gamepad alone: Start pauses, the pause panel and the settings
// panel are walked with the d-pad and pressed with A, B goes back; the on-screen controls follow
// the player's setting and device; a pad plugged in mid-level steers at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_device.h"
#include "engine/input/input_system.h"
#include "engine/replay/replay.h"
#include "engine/scene/game_object.h"
#include "engine/services/advert.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/core/quolt_settings.h"
#include "game/game_core_fixture.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/hud_manager.h"
#include "game/ui/menu_focus.h"
#include "game/ui/on_screen_controls_policy.h"
#include "game/ui/settings_panel.h"

namespace {

using engine::GameObject;
using engine::InputSystem;

// Fixture for the pad and menu tests. It puts the real level scene on a test runtime and swaps in
// a recording advert service. Input then comes in two ways: from a text track played by a replay
// system, or by direct calls on InputSystem.
class LevelMenusTest : public GameServicesTest {
 protected:
  // The base class goes first because runtime() is used further down. The UI event system has to
  // be added here so that presses reach the panels' buttons in the frames the tests run.
  void SetUp() override {
    GameServicesTest::SetUp();
    InputSystem::Reset();
    engine::Adverts::SetService(&adverts_);
    runtime().AddSystem<engine::UIEventSystem>();
    game::PrefabRegistry::Clear();
  }
  // The base is torn down while the recording adverts are still installed. The service pointer is
  // then cleared, because it points at a member that dies with this fixture and would otherwise
  // dangle into the next test.
  void TearDown() override {
    GameServicesTest::TearDown();
    game::PrefabRegistry::Clear();
    engine::Adverts::SetService(nullptr);
    InputSystem::Reset();
  }
  // Start-up as the game does it (the stored settings applied), then the level.
  void StartLevel(const char* name = "Level_1") {
    game::RegisterGameScenes(runtime());
    // A failed ASSERT leaves this helper but not the calling test, so callers check what they look
    // up afterwards before using it.
    ASSERT_TRUE(runtime().LoadSceneNow(name));
    runtime().RunFrames(5);
  }
  // Looked up afresh on each call, since a scene loaded again within one test has a new HUD.
  game::Hud_Manager* Hud() { return GameObject::FindObjectOfType<game::Hud_Manager>(); }
  // Gives false for a missing object as well as for an inactive one, so a false result is only
  // telling for a name that was seen active earlier in the same test.
  bool Active(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  // Parses the track and hands it to a replay system added to the runtime. The frame numbers in
  // the text are compared with that player's own count, not with the frames the level has already
  // run. If parsing fails, player_ stays null and RunToTrackFrame returns at once instead of
  // looping.
  void PlayTrack(const std::string& text) {
    auto replay = engine::ParseReplay(text, "gamepad.replay");
    ASSERT_TRUE(replay);
    player_ = runtime().AddSystem<engine::ReplayPlayer>(std::move(*replay));
  }
  // Runs until the track's frame `frame` has been played.
  void RunToTrackFrame(int frame) {
    while (player_ && player_->framesPlayed() <= frame) runtime().Frame();
  }

 private:
  engine::RecordingAdverts adverts_;
  // Not owned: the runtime holds the system, and this pointer is kept to read its frame count.
  engine::ReplayPlayer* player_ = nullptr;
};

// One track drives the whole walk through the menus. Presses are ten frames apart with the release
// two frames later, and the checks fall in between: RunToTrackFrame(15) stops once frame 15 is
// played, after the press at 10 and release at 12 but before the next press at 20. A new step
// needs the same spacing.
TEST_F(LevelMenusTest, GamepadAlonePausesChangesTheMusicInSettingsGoesBackAndResumes) {
  StartLevel();
  game::Hud_Manager* hud = Hud();
  ASSERT_NE(hud, nullptr);
  ASSERT_FALSE(game::QuoltLevel::GameIsFreezed());
  PlayTrack(
      "10 press <Gamepad>/start\n12 release <Gamepad>/start\n"          // pause
      "20 press <Gamepad>/dpad/down\n22 release <Gamepad>/dpad/down\n"  // restart
      "30 press <Gamepad>/dpad/down\n32 release <Gamepad>/dpad/down\n"  // settings
      "40 press <Gamepad>/buttonSouth\n42 release <Gamepad>/buttonSouth\n"
      "50 press <Gamepad>/dpad/right\n52 release <Gamepad>/dpad/right\n"  // music up a step
      "60 press <Gamepad>/buttonEast\n62 release <Gamepad>/buttonEast\n"  // back to the pause panel
      "70 press <Gamepad>/buttonEast\n72 release <Gamepad>/buttonEast\n"  // back: resumes
      "80 press <Gamepad>/start\n82 release <Gamepad>/start\n"            // Start pauses again
      "90 press <Gamepad>/start\n92 release <Gamepad>/start\n"            // and resumes
      "100 press <Gamepad>/start\n102 release <Gamepad>/start\n"          // pause, down to Menu
      "110 press <Gamepad>/dpad/down\n112 release <Gamepad>/dpad/down\n"
      "120 press <Gamepad>/dpad/down\n122 release <Gamepad>/dpad/down\n"
      "130 press <Gamepad>/dpad/down\n132 release <Gamepad>/dpad/down\n"
      "140 press <Gamepad>/buttonSouth\n142 release <Gamepad>/buttonSouth\n");
  RunToTrackFrame(15);
  EXPECT_TRUE(game::QuoltLevel::GameIsFreezed());
  EXPECT_TRUE(Active("PausePanel"));
  // Kept so that later checks can tell whether the same panel's focus is on top again.
  game::MenuFocus* pause = game::MenuFocus::Top();
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(pause->FocusedButton(), nullptr);
  EXPECT_EQ(pause->FocusedButton()->gameObject().name, "ResumeButton");
  // The downs at 20 and 30 move the focus from Resume over Restart to Settings.
  RunToTrackFrame(35);
  EXPECT_EQ(pause->FocusedButton()->gameObject().name, "SettingsButton");
  GameObject* ring = nullptr;
  // Searches the focused button's own children, so a ring belonging to another button cannot
  // satisfy the check.
  for (engine::Transform* c : pause->FocusedButton()->transform().children())
    if (c->gameObject().name == "FocusRing") ring = &c->gameObject();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->activeInHierarchy()) << "the focused button wears its ring";

  RunToTrackFrame(45);
  EXPECT_TRUE(Active("SettingsPanel"));
  EXPECT_NE(game::MenuFocus::Top(), pause) << "the settings panel listens now";
  RunToTrackFrame(55);
  // The track presses right with no d-pad move before it, so the music control must have the focus
  // as the panel opens. One step has to end at 0.9 both in the settings read back from storage and
  // in the audio device.
  EXPECT_FLOAT_EQ(game::QuoltSettings::Load().musicVolume, 0.9f);
  EXPECT_FLOAT_EQ(engine::Audio::Device().musicVolume(), 0.9f) << "the change is heard at once";
  EXPECT_TRUE(game::QuoltLevel::GameIsFreezed());

  RunToTrackFrame(65);
  EXPECT_FALSE(Active("SettingsPanel"));
  EXPECT_TRUE(Active("PausePanel")) << "B leaves the settings for the pause panel, not the level";
  EXPECT_EQ(game::MenuFocus::Top(), pause);
  EXPECT_TRUE(game::QuoltLevel::GameIsFreezed());

  // The second B, at frame 70, meets the pause panel instead of the settings, so this time it
  // unfreezes the level.
  RunToTrackFrame(75);
  EXPECT_FALSE(Active("PausePanel"));
  EXPECT_FALSE(game::QuoltLevel::GameIsFreezed());
  RunToTrackFrame(85);
  EXPECT_TRUE(game::QuoltLevel::GameIsFreezed());
  RunToTrackFrame(95);
  EXPECT_FALSE(game::QuoltLevel::GameIsFreezed());
  EXPECT_FALSE(Active("PausePanel"));
  EXPECT_EQ(runtime().activeSceneName(), "Level_1");

  // Start at 100 opened the panel again. Three downs from Resume pass Restart and Settings and end
  // on the Home button.
  RunToTrackFrame(135);
  ASSERT_NE(game::MenuFocus::Top(), nullptr);
  EXPECT_EQ(game::MenuFocus::Top()->FocusedButton()->gameObject().name, "HomeButton");
  RunToTrackFrame(145);
  // One more frame leaves room for a scene change that was requested during the track to be
  // carried out.
  runtime().Frame();
  EXPECT_EQ(runtime().activeSceneName(), "MainScene") << "A on Menu leaves for the main menu";
}

// First the state at start-up for each pairing of setting and device, then, within one running
// level, how the last device used switches the controls.
TEST_F(LevelMenusTest, OnScreenControlsFollowTheSettingAndTheDevice) {
  using Mode = game::OnScreenControlsMode;
  struct Case {
    const char* name;
    Mode mode;
    bool touchScreen;
    bool shownAtStart;
  };
  // Never and always are each paired with the device on which automatic would do the opposite, so
  // a policy that ignored the setting would fail both rows.
  const Case cases[] = {
      {"automatic on a phone", Mode::automatic, true, true},
      {"automatic on a desktop", Mode::automatic, false, false},
      {"never on a phone", Mode::never, true, false},
      {"always on a desktop", Mode::always, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rounds share one SetUp, so each clears by hand what the round before left. The override
    // is set after the reset, which therefore cannot undo it.
    game::OnScreenControlsPolicy::ResetRunState();
    game::OnScreenControlsPolicy::SetTouchScreenOverride(c.touchScreen);
    game::QuoltSettings s;
    s.onScreenControls = c.mode;
    engine::Prefs::SetString(game::QuoltSettings::kKey, s.ToJson());  // stored before start-up
    InputSystem::Reset();
    game::PrefabRegistry::Clear();
    StartLevel();
    game::Hud_Manager* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->OnScreenControlsShown(), c.shownAtStart);
    // The stick is there from the first level on (the buttons come with their signs).
    GameObject* stick = GameObject::Find("Joystick");
    ASSERT_NE(stick, nullptr);
    // Hiding works through the group's alpha: the stick object is still found when it is not
    // shown.
    EXPECT_FLOAT_EQ(stick->GetComponent<engine::CanvasGroup>()->alpha, c.shownAtStart ? 1.0f : 0.0f);
  }

  // Automatic on a desktop: the first touch shows them, the keyboard or a pad hides them again.
  game::OnScreenControlsPolicy::ResetRunState();
  game::OnScreenControlsPolicy::SetTouchScreenOverride(false);
  // The last case stored "always", which would show the controls from the start, so the key has to
  // go before the level is loaded.
  engine::Prefs::DeleteKey(game::QuoltSettings::kKey);
  InputSystem::Reset();
  game::PrefabRegistry::Clear();
  StartLevel();
  game::Hud_Manager* hud = Hud();
  EXPECT_FALSE(hud->OnScreenControlsShown());
  InputSystem& input = InputSystem::Instance();
  // Down and up both arrive before the next frame, so a tap shorter than a frame must still count
  // as a touch.
  input.OnPointer({engine::PointerEventType::Down, 0, {10, 10}});
  input.OnPointer({engine::PointerEventType::Up, 0, {10, 10}});
  runtime().Frame();
  EXPECT_TRUE(hud->OnScreenControlsShown()) << "after the first touch";
  input.OnKey("d", true);
  runtime().Frame();
  input.OnKey("d", false);
  EXPECT_FALSE(hud->OnScreenControlsShown()) << "hidden while the keyboard is used";
  // This finger is not lifted again, so the Move of pointer 0 further down is a drag of a touch
  // that began before the pad was used.
  input.OnPointer({engine::PointerEventType::Down, 0, {10, 10}});
  runtime().Frame();
  EXPECT_TRUE(hud->OnScreenControlsShown());
  input.OnGamepadButton("buttonSouth", true, 1);
  runtime().Frame();
  EXPECT_FALSE(hud->OnScreenControlsShown()) << "hidden while a gamepad is used";
  input.OnPointer({engine::PointerEventType::Move, 0, {30, 10}});
  runtime().Frame();
  EXPECT_FALSE(hud->OnScreenControlsShown()) << "a finger that only moves is no new touch";
}

TEST_F(LevelMenusTest, APadPluggedInMidLevelSteersAtOnce) {
  StartLevel();
  runtime().RunFrames(60);  // the level has started and a figure is steered
  // Without a level instance this becomes null and the assertion below reports it, instead of a
  // crash here.
  game::QuoltPlayerController* figure =
      game::QuoltLevel::instance() ? game::QuoltLevel::instance()->CurrentFigure() : nullptr;
  ASSERT_NE(figure, nullptr);
  InputSystem& input = InputSystem::Instance();
  // Makes sure the steering below comes from the newly connected pad and not from one left by an
  // earlier test.
  ASSERT_EQ(input.gamepad(), nullptr) << "no pad yet";
  const float x0 = figure->transform().position().x;
  input.OnGamepadConnected(true);
  // The stick is sent once, fully to the right, and must hold that value over the 40 frames. The
  // last argument is the pad's id, the same 7 that is removed below.
  input.OnGamepadStick("leftStick", {1, 0}, 7);
  runtime().RunFrames(40);
  EXPECT_GT(figure->transform().position().x, x0 + 0.5f) << "the new pad's stick walks the figure";
  // The stick is centred and the pad removed, then a few frames run so that the level also has to
  // cope with the pad going away.
  input.OnGamepadStick("leftStick", {0, 0}, 7);
  input.OnGamepadRemoved(7);
  input.OnGamepadConnected(false);
  runtime().RunFrames(5);
}

}  // namespace
