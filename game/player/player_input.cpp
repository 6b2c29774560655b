/*
 * Collects the player's input between physics steps and hands it to the figure's components. The
 * action callbacks only latch flags and the horizontal value; FixedUpdate acts on them in a fixed
 * order and then clears the flags. A press therefore takes effect once, however many frames lie
 * between two steps.
 */
#include "game/player/player_input.h"

#include "engine/input/input_action.h"
#include "game/level/quolt_level.h"
#include "game/player/player_movement.h"
#include "game/player/player_size.h"
#include "game/player/quolt_player_controller.h"

namespace game {

PlayerInput::PlayerInput() : inputs(std::make_unique<::QuoltInputs>()) { inputs->Character().SetCallbacks(this); }

PlayerInput::~PlayerInput() {
  // Unregisters before the members are destroyed, so the action set holds no pointer to a dying
  // object.
  if (inputs) inputs->Character().SetCallbacks(nullptr);
}

void PlayerInput::OnEnable() { inputs->Character().Enable(); }
void PlayerInput::OnDisable() { inputs->Character().Disable(); }

bool PlayerInput::AcceptsCommands() const {
  const QuoltPlayerController* c = Player_MainController();
  return c && c->Player_isActive() && !QuoltLevel::GameIsFreezed() && c->Player_isAlive();
}

void PlayerInput::OnAccept(const engine::InputAction::CallbackContext& context) {
  const QuoltPlayerController* c = Player_MainController();
  // Needs only an active figure, so unlike the other commands this one is also latched while the
  // game is frozen.
  if (!c || !c->Player_isActive()) return;
  if (context.performed()) interact = true;
}

void PlayerInput::OnIncrease(const engine::InputAction::CallbackContext& context) {
  if (!AcceptsCommands()) return;
  if (context.performed()) increaseSize = true;
}

void PlayerInput::OnDecrease(const engine::InputAction::CallbackContext& context) {
  if (!AcceptsCommands()) return;
  if (context.performed()) decreaseSize = true;
}

void PlayerInput::OnJump(const engine::InputAction::CallbackContext& context) {
  if (!AcceptsCommands()) return;
  // A size change already latched for this step wins, and the later jump press is dropped.
  if (increaseSize || decreaseSize) return;
  if (context.performed()) jump = true;
}

void PlayerInput::OnChange(const engine::InputAction::CallbackContext& context) {
  if (!AcceptsCommands()) return;
  if (context.performed()) changeFigure = true;
}

void PlayerInput::OnHorizontal(const engine::InputAction::CallbackContext& context) {
  if (AcceptsCommands()) {
    const engine::Vec2 value = context.ReadValue<engine::Vec2>();
    horizontalMove = value.x;
    Player_MainController()->SetPlayer_isMoving(value.x != 0.0f);
  } else {
    // Drops the old value so that a later step does not steer with it.
    horizontalMove = 0;
  }
}

void PlayerInput::FixedUpdate() {
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  // 1.
  if (c->Player_isMoving() || jump) {
    // A jump gets here from standing too, with whatever horizontal value is stored.
    if (PlayerMovement* move = c->Component_Move()) move->UpdateMovingValues(horizontalMove, jump);
  }
  // 2. - 3.
  if (increaseSize)
    if (PlayerSize* size = c->Component_PlayerSize()) size->IncreaseSize();
  if (decreaseSize)
    if (PlayerSize* size = c->Component_PlayerSize()) size->DecreaseSize();
  // 4.
  if (c->Player_isGrounded()) {
    // The figure change comes first, so PlayerInteract runs after the cycle when both were
    // pressed.
    if (changeFigure) QuoltLevel::FigureCycle(false);
    if (interact) QuoltLevel::PlayerInteract();
  }
  // 5.
  changeFigure = false;
  // Cleared even if unused: a change or interact pressed in the air is lost, not kept for the
  // landing. horizontalMove stays, as it is a held value and not a press.
  increaseSize = false;
  decreaseSize = false;
  jump = false;
  interact = false;
}

}  // namespace game
