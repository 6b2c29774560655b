// The player's own controls (binding overrides over the embedded document), the settings
// document, and texts that name controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/headless_audio.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/storage/key_value_store.h"
#include "game/core/game_manager.h"
#include "game/core/quolt_settings.h"
#include "game/input/binding_overrides.h"
#include "game/input/quolt_inputs.h"
#include "game/localisation/language.h"
#include "game_core_fixture.h"

using engine::InputSystem;
using game::BindingDevice;
using game::BindingOverrides;
using game::QuoltSettings;
using Context = engine::InputAction::CallbackContext;

namespace {

// Checks that the player's own controls and settings survive in the preferences and take effect
// where they are used. BindingOverrides stores changed controls apart from the embedded document,
// and QuoltInputs wrappers apply them both when constructed and while alive; the tests press a key
// or button and read from this recorder which actions were performed. The control names in texts
// are then checked against the same bindings. The settings tests write a document to the store,
// load it, and follow the volumes to the headless audio device.
class PressLog : public QuoltInputs::ICharacterActions {
 public:
  void OnAccept(const Context& c) override { Note("Accept", c); }
  void OnIncrease(const Context& c) override { Note("Increase", c); }
  void OnDecrease(const Context& c) override { Note("Decrease", c); }
  void OnJump(const Context& c) override { Note("Jump", c); }
  void OnChange(const Context& c) override { Note("Change", c); }
  // Walking only keeps its latest value and is not noted, so it does not appear in the lists the
  // tests compare.
  void OnHorizontal(const Context& c) override { x = c.ReadValue<engine::Vec2>().x; }
  // The callbacks are called for other phases of a press too; keeping only the performed one gives
  // a single entry per press.
  void Note(const char* action, const Context& c) {
    if (c.performed()) performed.emplace_back(action);
  }
  std::vector<std::string> performed;
  float x = 0;
};

// Looks a slot up by its action name. An unknown name fails the test but still returns the first
// slot, so the caller has a valid reference to go on with.
const game::RebindSlot& Slot(const std::string& action) {
  for (const auto& s : BindingOverrides::Slots())
    if (s.action == action) return s;
  ADD_FAILURE() << "no slot " << action;
  return BindingOverrides::Slots().front();
}

class BindingsTest : public GameServicesTest {
 protected:
  // The input system is shared by the whole process, so controls held or devices used in an
  // earlier test are cleared before each one.
  void SetUp() override {
    GameServicesTest::SetUp();
    InputSystem::Reset();
  }
  void TearDown() override {
    InputSystem::Reset();
    GameServicesTest::TearDown();
  }
  // What one key press (down and up) performs on a fresh wrapper, as after a restart.
  std::vector<std::string> PerformedByKey(QuoltInputs& inputs, const char* key) {
    // The recorder lives only as long as this call while the wrapper lives on, so the callbacks
    // must be taken off again before returning.
    PressLog log;
    inputs.Character().SetCallbacks(&log);
    inputs.Character().Enable();
    // Down and up come without a frame between them, so the action has to be performed during the
    // event itself.
    InputSystem::Instance().OnKey(key, true);
    InputSystem::Instance().OnKey(key, false);
    inputs.Character().SetCallbacks(nullptr);
    inputs.Character().Disable();
    return log.performed;
  }
  // The same for a gamepad. One button may drive several actions, which are listed in the order
  // they were performed.
  std::vector<std::string> PerformedByButton(QuoltInputs& inputs, const char* button) {
    PressLog log;
    inputs.Character().SetCallbacks(&log);
    inputs.Character().Enable();
    InputSystem::Instance().OnGamepadButton(button, true);
    InputSystem::Instance().OnGamepadButton(button, false);
    inputs.Character().SetCallbacks(nullptr);
    inputs.Character().Disable();
    return log.performed;
  }
  using Actions = std::vector<std::string>;
};

TEST_F(BindingsTest, RebindingIsStoredApartAndDrivesTheActionAfterARestart) {
  // A copy is taken so that the comparison further down is against the text as it was before the
  // rebinding.
  const std::string document(QuoltInputs::Document());
  {
    QuoltInputs live;  // a wrapper alive while the player rebinds takes the change at once
    ASSERT_TRUE(BindingOverrides::Rebind(Slot("Jump"), BindingDevice::keyboard, "<Keyboard>/q"));
    EXPECT_EQ(PerformedByKey(live, "q"), Actions{"Jump"});
  }
  EXPECT_EQ(std::string(QuoltInputs::Document()), document) << "the embedded document never changes";
  EXPECT_TRUE(engine::Prefs::HasKey("QuoltBindings"));
  // The key must not have been written into the saved progress. The search uses the lower-case
  // form in which CurrentPath gives paths back.
  EXPECT_EQ(engine::Prefs::GetString("QuoltData", "").find("<keyboard>/q"), std::string::npos);

  // A restart: the input system starts over, a new wrapper reads the store.
  InputSystem::Reset();
  // The first wrapper is gone by now, so whatever this one knows of the change can only come from
  // the store.
  QuoltInputs after;
  EXPECT_EQ(PerformedByKey(after, "q"), Actions{"Jump"});
  EXPECT_EQ(PerformedByKey(after, "space"), Actions{}) << "the old key no longer jumps (nothing else had it)";
  EXPECT_EQ(PerformedByKey(after, "z"), Actions{"Increase"}) << "the other actions keep their keys";
  EXPECT_EQ(PerformedByButton(after, "buttonSouth"), (Actions{"Accept", "Jump"})) << "the gamepad is untouched";
}

TEST_F(BindingsTest, AKeyAlreadyUsedIsSwappedNeverLostAndResetRestoresTheDocument) {
  QuoltInputs live;  // alive through the rebinding and the reset
  // Keyboard: Jump takes Z from Increase, which gets Space.
  ASSERT_TRUE(BindingOverrides::Rebind(Slot("Jump"), BindingDevice::keyboard, "<Keyboard>/z"));
  EXPECT_EQ(BindingOverrides::CurrentPath(Slot("Jump"), BindingDevice::keyboard), "<keyboard>/z");
  // The displaced action gets the key that Jump gave up, so neither is left without one.
  EXPECT_EQ(BindingOverrides::CurrentPath(Slot("Increase"), BindingDevice::keyboard), "<keyboard>/space");
  // Gamepad: Change takes the west button from Increase, which gets the north button.
  ASSERT_TRUE(BindingOverrides::Rebind(Slot("Change"), BindingDevice::gamepad, "<Gamepad>/buttonWest"));
  {
    QuoltInputs inputs;
    EXPECT_EQ(PerformedByKey(inputs, "z"), Actions{"Jump"});
    EXPECT_EQ(PerformedByKey(inputs, "space"), Actions{"Increase"});
    EXPECT_EQ(PerformedByButton(inputs, "buttonWest"), Actions{"Change"});
    EXPECT_EQ(PerformedByButton(inputs, "buttonNorth"), Actions{"Increase"});
  }
  // Every slot of each device still has a control of its own.
  for (BindingDevice d : {BindingDevice::keyboard, BindingDevice::gamepad}) {
    // Starts empty for each device, since a path has to be unique only among the slots of its own
    // device.
    std::vector<std::string> used;
    for (const auto& s : BindingOverrides::Slots()) {
      const std::string p = BindingOverrides::CurrentPath(s, d);
      // A slot may have no control on a device; the empty path is passed over, or two such slots
      // would count as a clash.
      if (p.empty() || s.action == "Accept") continue;  // Accept shares the south button with Jump by design
      EXPECT_EQ(std::count(used.begin(), used.end(), p), 0) << p;
      used.push_back(p);
    }
  }
  // Reserved controls are refused and change nothing.
  EXPECT_FALSE(BindingOverrides::Rebind(Slot("Jump"), BindingDevice::keyboard, "<Keyboard>/escape"));
  EXPECT_FALSE(BindingOverrides::Rebind(Slot("Jump"), BindingDevice::gamepad, "<Gamepad>/start"));
  // A path must belong to the device being rebound: a gamepad button is refused for the keyboard
  // slot.
  EXPECT_FALSE(BindingOverrides::Rebind(Slot("Jump"), BindingDevice::keyboard, "<Gamepad>/buttonWest"));
  // Still Z from the swap above, so none of the three refusals left a partial change.
  EXPECT_EQ(BindingOverrides::CurrentPath(Slot("Jump"), BindingDevice::keyboard), "<keyboard>/z");

  BindingOverrides::ResetToDefaults();
  EXPECT_EQ(PerformedByKey(live, "space"), Actions{"Jump"}) << "the live wrapper drops the overrides at once";
  QuoltInputs fresh;
  EXPECT_EQ(PerformedByKey(fresh, "space"), Actions{"Jump"});
  EXPECT_EQ(PerformedByKey(fresh, "z"), Actions{"Increase"});
  // One reset covers the gamepad as well as the keyboard.
  EXPECT_EQ(PerformedByButton(fresh, "buttonNorth"), Actions{"Change"});
}

TEST_F(BindingsTest, AStoredOverrideNamingAnUnknownControlIsDroppedWithOneWarning) {
  // Stored overrides are keyed by the id of the binding, not by the name of the action.
  const std::string jump = Slot("Jump").keyboardId;
  const std::string grow = Slot("Increase").keyboardId;
  // Written straight to the store, because Rebind is not the way in for a damaged document: the
  // first entry names no real key, the second is good.
  engine::Prefs::SetString(
      "QuoltBindings", "{\"overrides\":{\"" + jump + "\":\"<Keyboard>/noSuchKey\",\"" + grow + "\":\"<Keyboard>/q\"}}");
  // Must be in place before the first wrapper, which reads the overrides as it is constructed.
  engine::LogCapture capture;
  QuoltInputs first;
  QuoltInputs second;  // a second wrapper does not warn again
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(capture.Contains("<Keyboard>/noSuchKey"));
  EXPECT_EQ(PerformedByKey(first, "space"), Actions{"Jump"}) << "the dropped override leaves the document's key";
  EXPECT_EQ(PerformedByKey(second, "q"), Actions{"Increase"}) << "the good override next to it is kept";

  // A stored document that is not one at all: defaults, one warning.
  engine::Prefs::SetString("QuoltBindings", "not json");
  // Clears the earlier warning, so the count below belongs to the new text alone: a different
  // faulty document is reported again.
  capture.Clear();
  QuoltInputs third;
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(PerformedByKey(third, "z"), Actions{"Increase"});
}

TEST_F(BindingsTest, ControlNamesInTextsFollowTheBindingsAndTheDevice) {
  using engine::InputDeviceKind;
  struct Case {
    InputDeviceKind device;
    const char* expected;
  };
  // The same placeholder gives a key name, a button label or the sign of the on-screen button,
  // depending on the device.
  const Case cases[] = {{InputDeviceKind::Keyboard, "Press Z to grow"},
                        {InputDeviceKind::Gamepad, "Press X to grow"},
                        {InputDeviceKind::Touchscreen, "Press + to grow"}};
  for (const Case& c : cases)
    EXPECT_EQ(game::FillControlPlaceholders("Press {Increase} to grow", c.device), c.expected);
  ASSERT_TRUE(BindingOverrides::Rebind(Slot("Increase"), BindingDevice::keyboard, "<Keyboard>/g"));
  // Both devices are rebound to show that each text follows its own device's binding.
  ASSERT_TRUE(BindingOverrides::Rebind(Slot("Increase"), BindingDevice::gamepad, "<Gamepad>/rightShoulder"));
  EXPECT_EQ(game::FillControlPlaceholders("Press {Increase} to grow", InputDeviceKind::Keyboard), "Press G to grow");
  EXPECT_EQ(game::FillControlPlaceholders("Press {Increase} to grow", InputDeviceKind::Gamepad), "Press RB to grow");
  // Walking has two keys, and both are shown, joined by a slash. An unknown name keeps its braces,
  // so the mistake shows in the text.
  EXPECT_EQ(game::FillControlPlaceholders("{Walk}, {nope}", InputDeviceKind::Keyboard), "A / D, {nope}")
      << "a name that is no control stays as written";

  // The device used last decides: a pad press turns the text to buttons.
  InputSystem::Instance().OnGamepadButton("buttonSouth", true);
  // Called without a device, the function goes by the last input, so the button press just before
  // is what makes this a gamepad label.
  EXPECT_EQ(game::FillControlPlaceholders("{Jump}"), "A");
  InputSystem::Instance().OnKey("space", true);
  EXPECT_EQ(game::FillControlPlaceholders("{Jump}"), "Space");

  // Every sign that names a control carries its placeholder in all three languages.
  for (const char* language : {"es", "en", "ru"}) {
    game::Language::SetGameLanguage(language);
    // GetREALLanString has to return the text with its placeholder unfilled. A translation that
    // wrote the key out by hand would go on naming the old one after a rebinding.
    for (const auto& [key, placeholder] :
         std::vector<std::pair<const char*, const char*>>{{"sign_grow", "{Increase}"},
                                                          {"sign_shrink", "{Decrease}"},
                                                          {"sign_change", "{Change}"},
                                                          {"sign_jump", "{Jump}"},
                                                          {"explanation_continue", "{Accept}"}})
      EXPECT_NE(game::Language::GetREALLanString(key).find(placeholder), std::string::npos) << language << " " << key;
  }
}

// --- settings ------------------------------------------------------------------

class SettingsTest : public GameServicesTest {};

TEST_F(SettingsTest, StoredUnderItsOwnKeyAndReadBack) {
  QuoltSettings s;
  s.musicVolume = 0.3f;
  s.effectsVolume = 0.6f;
  s.onScreenControls = game::OnScreenControlsMode::never;
  QuoltSettings::Set(s);
  EXPECT_TRUE(engine::Prefs::HasKey("QuoltSettings"));
  EXPECT_FALSE(engine::Prefs::HasKey("QuoltData")) << "settings never go into the saved progress";
  // Compares the whole settings object, so a field that is not stored or not read back shows up
  // here.
  EXPECT_EQ(QuoltSettings::Load(), s);
}

TEST_F(SettingsTest, AnUnreadableValueGivesItsDefaultAndOneWarning) {
  struct Case {
    const char* stored;
    QuoltSettings expected;
  };
  // Expected wherever the music volume is good and the other value is not: the good one is kept
  // and the bad one falls back alone.
  QuoltSettings quiet;
  quiet.musicVolume = 0.2f;
  QuoltSettings windowed;
  // A fullscreen value that is text and not a boolean must read as false.
  windowed.fullscreen = false;
  windowed.effectsVolume = 0.5f;
  // The first two cases are no settings object at all and give the defaults throughout. A volume
  // of 7 is out of range and is replaced by the default, not cut down to the limit.
  const Case cases[] = {
      {"not json", QuoltSettings{}},
      {"[1,2]", QuoltSettings{}},
      {R"({"musicVolume":0.2,"effectsVolume":"loud"})", quiet},
      {R"({"musicVolume":0.2,"effectsVolume":7})", quiet},
      {R"({"musicVolume":0.2,"onScreenControls":"sometimes"})", quiet},
      {R"({"effectsVolume":0.5,"fullscreen":"yes"})", windowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Prefs::SetString("QuoltSettings", c.stored);
    engine::LogCapture capture;
    EXPECT_EQ(QuoltSettings::Load(true), c.expected);
    // Exactly one line for each faulty document, also when the whole of it is unusable.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  }
  engine::Prefs::SetString("QuoltSettings", R"({"musicVolume":0.2})");
  engine::LogCapture capture;
  EXPECT_EQ(QuoltSettings::Load(true), quiet);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0) << "a missing value is no fault";
}

TEST_F(SettingsTest, AppliedAtStartUpTheVolumesReachTheAudioDevice) {
  // The device is set before the stored settings are applied, so that the volumes have somewhere
  // to go.
  engine::Audio::SetDevice(nullptr);  // the recording device
  engine::HeadlessAudioDevice* device = engine::Audio::Headless();
  ASSERT_NE(device, nullptr);
  engine::Prefs::SetString("QuoltSettings", R"({"musicVolume":0.3,"effectsVolume":0.5})");
  QuoltSettings::ApplyStored();
  EXPECT_FLOAT_EQ(device->musicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(device->effectsVolume(), 0.5f);
  const auto clip = engine::AudioClip::Silent("music", engine::AudioClip::kDefaultFrequency);
  device->PlayMusic(clip, true, 0.5f);
  // The level heard is the music's own volume times the setting: 0.5 * 0.3 is 0.15.
  EXPECT_FLOAT_EQ(device->MusicLevel(), 0.15f);
  // A change from the panel reaches the music already playing.
  QuoltSettings s = QuoltSettings::Load();
  s.musicVolume = 1.0f;
  QuoltSettings::Set(s);
  // The music was not started again, so the setting has to act on the running one: 0.5 * 1.0.
  EXPECT_FLOAT_EQ(device->MusicLevel(), 0.5f);
  device->StopMusic();
}

}  // namespace
