#pragma once
// The language scene ("LanguageScene"): asks for a language when none valid is stored or the
// main menu asked for a change, otherwise goes straight on; either way it shows the loading
// screen and loads the main scene 0.8 s later.
//
// The buttons are also driven by the "Interface" map: left/right moves the focus, Accept
// presses the focused button. Back (Escape, the gamepad's east button) keeps the stored
// language, when there is a valid one, and goes on to the main scene.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/time/routine.h"
#include "engine/ui/graphic.h"
#include "game/audio/sound_sets.h"
#include "game/input/quolt_inputs.h"
#include "game/ui/hud_widgets.h"

namespace game {

// A black full-screen panel with the localised "loadingMessage".
class Hud_Language : public engine::Behaviour, public QuoltInputs::IInterfaceActions {
 public:
  static constexpr std::string_view kSceneName = "LanguageScene";
  static constexpr float kLoadDelay = 0.8f;

  engine::Handle<LoadingBackground> _background;
  std::vector<engine::Handle<engine::GameObject>> _languagesUIObjects;
  engine::Handle<engine::AudioSource> buttonAudioSource;
  ClipRef selectedButtonClip;
  // The buttons in focus order, with their codes.
  std::vector<engine::Handle<engine::GameObject>> focusButtons;
  std::vector<std::string> focusCodes;
  std::vector<engine::Handle<engine::GameObject>> focusRings;  // one per button, shown on the focused one

  void SetLanguage(const std::string& gameLanguage);
  void HideLanguageUIObjects();
  bool IsChoosing() const { return choosing_; }
  int focusedIndex() const { return focus_; }

  void OnAccept(const engine::InputAction::CallbackContext& context) override;
  void OnHorizontal(const engine::InputAction::CallbackContext& context) override;

 protected:
  void Awake() override;
  // The decision (buttons or straight on) is taken when the scene starts, once the scene's
  // builder has wired the fields.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine LoadMainScene();
  void ShowFocus();
  std::unique_ptr<QuoltInputs> inputs_;
  engine::RoutineHandle loadRoutine_;
  bool choosing_ = false;
  bool picked_ = false;
  std::uint64_t seenPress_ = 0;
  int focus_ = 1;
  float horizontal_ = 0;
  bool stepHeld_ = false;
};

}  // namespace game
