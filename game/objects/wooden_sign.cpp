/*
 * Opens and closes a sign's board and keeps its text current. Update sweeps for a figure and
 * records the result in _figureIsClose; FixedUpdate compares that flag with the animator's bool
 * and, where they differ, plays the sound and flips the bool. ShowText runs at start and again
 * whenever the input device or the bindings change.
 */
#include "game/objects/wooden_sign.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/game_sound.h"
#include "game/core/game_elements.h"
#include "game/input/binding_overrides.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/player/quolt_player_controller.h"

namespace game {

namespace {

// The rigid body's object is asked first, because a figure's colliders may sit on objects below
// the one that holds the controller.
QuoltPlayerController* FigureOf(engine::Collider2D* collider) {
  if (!collider) return nullptr;
  engine::GameObject& owner =
      collider->attachedRigidbody() ? collider->attachedRigidbody()->gameObject() : collider->gameObject();
  return owner.GetComponent<QuoltPlayerController>();
}

}  // namespace

bool WoodenSign::ActiveAnimator() const {
  const engine::Animator* anim = _animComponent.get();
  return anim && anim->GetBool(_animString);
}

void WoodenSign::SetGlobalFreeze(bool gameIsFreezed) {}

void WoodenSign::Start() {
  FindLevelReference();
  ShowText();
  // Written as a negation so that NaN is replaced as well as zero and negative lengths.
  if (!(_castDirection > 0)) {
    engine::Log::Warning(
        "Dirección del circle cast tiene valor inferior o igual a 0, se va a asignar el valor por defecto de 5");
    _castDirection = 5;
  }
}

void WoodenSign::ShowText() {
  engine::UIText* text = _textComponent.get();
  // Controls named in the text follow the player's bindings and device.
  shownDevice_ = engine::InputSystem::Instance().deviceSerial();
  // Both stamps are stored even without a text component; otherwise Update would call this every
  // frame.
  shownBindings_ = BindingOverrides::Revision();
  if (text) text->text = FillControlPlaceholders(Language::GetREALLanString(_langString));
  if (engine::RectTransform* board = _canvasRect.get()) {
    const float preferred = text ? text->preferredWidth() : 0;
    // A preferred width of 50 gives 5 + 1 = 6; a width of 10, or no text, falls back to 2 + 1 = 3.
    board->SetSizeWithCurrentAnchors(0, std::max(_minCanvasWidth, preferred * 0.1f) + _textPadding);
  }
}

void WoodenSign::Update() {
  // Tested before the freeze check, so the text also follows a binding changed while the game is
  // frozen.
  if (shownDevice_ != engine::InputSystem::Instance().deviceSerial() || shownBindings_ != BindingOverrides::Revision())
    ShowText();
  if (QuoltLevel::GameIsFreezed()) {
    _figureIsClose = false;
    return;
  }
  const std::vector<engine::RaycastHit2D> hits = engine::Physics2D::CircleCastAll(
      transform().position().xy(), _triggerArea, {0, 1}, _castDirection, QuoltLevel::LevelPlayerLayerMask());
  if (hits.empty()) {
    _figureIsClose = false;
    return;
  }
  for (const engine::RaycastHit2D& hit : hits) {
    QuoltPlayerController* pj = FigureOf(hit.collider.get());
    if (pj && pj->Player_isActive()) _figureIsClose = true;
  }
}

void WoodenSign::FixedUpdate() {
  engine::Animator* anim = _animComponent.get();
  if (!anim) return;
  // The animator's bool serves as the memory of the open state, so each sound plays once per
  // change and not on every physics step.
  if (!ActiveAnimator() && _figureIsClose) {
    GameSound::PlayAudioclip(GameElements::UiSfx()->woodenOpen, 0.5f);
    anim->SetBool(_animString, true);
    if (_buttonToActivate && !_buttonToActivate.getButtonSetState()) _buttonToActivate.SetActiveUIButton();
  } else if (ActiveAnimator() && !_figureIsClose) {
    GameSound::PlayAudioclip(GameElements::UiSfx()->woodenClose, 0.5f);
    anim->SetBool(_animString, false);
  }
}

}  // namespace game
