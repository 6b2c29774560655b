/*
 * Lets the player choose a language and then moves on to the main scene. Start either opens the
 * choice or goes on with the stored language. While the choice is open, Accept and Back both end
 * in SetLanguage, which closes it, sets the language and starts LoadMainScene. OnHorizontal just
 * keeps the latest value; Update turns it into focus steps.
 */
#include "game/ui/hud_language.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/audio/game_sound.h"
#include "game/core/game_manager.h"
#include "game/core/quolt.h"
#include "game/localisation/language.h"

namespace game {

void Hud_Language::Awake() {
  // OnEnable and OnDisable pass over a missing inputs_, so it must exist before the enable that is
  // to switch the map on.
  inputs_ = std::make_unique<QuoltInputs>();
  inputs_->Interface().SetCallbacks(this);
}

void Hud_Language::Start() {
  const std::string stored = GameManager::GetPersistenceData().gameLanguage.value_or("");
  engine::Log::Info("El idioma actual es: " + stored);
  // A requested change opens the choice even when the stored language is valid; SetLanguage clears
  // the request.
  if (!Language::IsSupportedLanguage(stored) || Language::CanChangeLanguage()) {
    if (_background) _background->DeactivateBackground();
    choosing_ = true;
    ShowFocus();
    return;
  }
  Language::SetGameLanguage(stored);
  loadRoutine_ = StartCoroutine(LoadMainScene());
}

void Hud_Language::OnEnable() {
  // Earlier presses count as seen, so an Escape from before this point is not taken as Back.
  seenPress_ = engine::InputSystem::Instance().pressSerial();
  if (inputs_) inputs_->Interface().Enable();
}

void Hud_Language::OnDisable() {
  if (inputs_) inputs_->Interface().Disable();
}

void Hud_Language::SetLanguage(const std::string& gameLanguage) {
  if (picked_) return;  // the buttons are gone once one was pressed
  picked_ = true;
  choosing_ = false;
  engine::Log::Info("El nuevo idioma es: " + gameLanguage);
  if (selectedButtonClip) {
    if (buttonAudioSource)
      buttonAudioSource->PlayOneShot(*selectedButtonClip);
    else
      GameSound::PlayAudioclip(selectedButtonClip);
  }
  Language::SetGameLanguage(gameLanguage);
  Language::SetCanChangeLanguage(false);
  loadRoutine_ = StartCoroutine(LoadMainScene());
}

void Hud_Language::HideLanguageUIObjects() {
  for (auto& h : _languagesUIObjects)
    if (h) h->SetActive(false);
}

engine::Routine Hud_Language::LoadMainScene() {
  // The panel goes up before the wait, so the delay is spent on the loading screen.
  if (_background) _background->SetBlackBackground();
  HideLanguageUIObjects();
  co_await engine::WaitForSeconds{kLoadDelay};
  engine::Runtime::Current().LoadScene(std::string(Quolt::mainSceneName));
}

void Hud_Language::OnAccept(const engine::InputAction::CallbackContext& context) {
  if (!context.performed() || !choosing_) return;
  // focus_ starts at 1, so with a single code Accept does nothing until a step clamps it to 0.
  if (focus_ >= 0 && focus_ < static_cast<int>(focusCodes.size()))
    SetLanguage(focusCodes[static_cast<std::size_t>(focus_)]);
}

void Hud_Language::OnHorizontal(const engine::InputAction::CallbackContext& context) {
  horizontal_ = context.ReadValue<float>();
}

void Hud_Language::Update() {
  engine::InputSystem& input = engine::InputSystem::Instance();
  const std::vector<std::string> pressed = input.ControlsPressedSince(seenPress_);
  // Taken before the early return, so presses made while the choice is closed are used up and not
  // replayed when it opens.
  seenPress_ = input.pressSerial();
  if (!choosing_ || focusCodes.empty()) return;
  const bool back = std::find(pressed.begin(), pressed.end(), "<keyboard>/escape") != pressed.end() ||
                    std::find(pressed.begin(), pressed.end(), "<gamepad>/buttoneast") != pressed.end();
  const std::string stored = GameManager::GetPersistenceData().gameLanguage.value_or("");
  // Without a valid stored language there is nothing to go back to, and Back is ignored.
  if (back && Language::IsSupportedLanguage(stored)) {
    SetLanguage(stored);
    return;
  }
  // One step per push of the stick, the d-pad or a key past the dead zone (the d-pad is read
  // here: the interface's action map binds only the stick and the keys).
  float horizontal = horizontal_;
  const float pad = input.ReadControl("<Gamepad>/dpad").x;
  // The stronger push wins: 0.3 from the stick and -1 from the pad give -1, a step to the left.
  if (std::abs(pad) > std::abs(horizontal)) horizontal = pad;
  const bool pushed = horizontal >= 0.5f || horizontal <= -0.5f;
  if (pushed && !stepHeld_) {
    const int n = static_cast<int>(focusCodes.size());
    // The focus stops at both ends and does not wrap: with three codes, a step right from 2 stays
    // at 2.
    focus_ = std::clamp(focus_ + (horizontal > 0 ? 1 : -1), 0, n - 1);
    ShowFocus();
  }
  // The value must be seen inside the dead zone once before the next step, so swinging straight
  // from right to left between two updates moves nothing.
  stepHeld_ = pushed;
}

void Hud_Language::ShowFocus() {
  for (std::size_t i = 0; i < focusButtons.size(); ++i) {
    if (!focusButtons[i]) continue;
    const float s = static_cast<int>(i) == focus_ ? 1.12f : 1.0f;
    focusButtons[i]->transform().SetLocalScale({s, s, 1});
    // focusRings may be shorter than focusButtons; a button without a ring still shows its focus
    // by its size.
    if (i < focusRings.size() && focusRings[i]) focusRings[i]->SetActive(static_cast<int>(i) == focus_);
  }
}

}  // namespace game
