#pragma once
// Turns the player's input into one-shot requests for the figure. Every figure
// listens to the "Character" map of its own QuoltInputs; only the steered
// figure accepts anything. Once per physics step the requests go to movement,
// size and (while grounded) the level controller, and are then cleared.
#include <memory>

#include "game/input/quolt_inputs.h"
#include "game/player/quolt_player_component.h"

namespace game {

class PlayerInput : public QuoltPlayerComponent, public ::QuoltInputs::ICharacterActions {
 public:
  PlayerInput();
  ~PlayerInput() override;

  void OnAccept(const engine::InputAction::CallbackContext& context) override;
  void OnIncrease(const engine::InputAction::CallbackContext& context) override;
  void OnDecrease(const engine::InputAction::CallbackContext& context) override;
  void OnJump(const engine::InputAction::CallbackContext& context) override;
  void OnChange(const engine::InputAction::CallbackContext& context) override;
  void OnHorizontal(const engine::InputAction::CallbackContext& context) override;

  // Read-outs (tests, tools).
  float HorizontalMove() const { return horizontalMove; }
  bool PendingIncrease() const { return increaseSize; }
  bool PendingDecrease() const { return decreaseSize; }
  bool PendingJump() const { return jump; }
  bool PendingInteract() const { return interact; }
  bool PendingChange() const { return changeFigure; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // Figure active, game not frozen, figure alive.
  bool AcceptsCommands() const;

  float horizontalMove = 0;
  bool increaseSize = false;
  bool decreaseSize = false;
  bool jump = false;
  bool interact = false;
  bool changeFigure = false;

 public:
  // This component's own wrapper of the input actions.
  std::unique_ptr<::QuoltInputs> inputs;
};

}  // namespace game
