#pragma once
// A wooden sign: a board with a localised text that opens while the steered
// figure is near it (a circle swept straight up from the sign) and closes when
// it leaves, or when the game is frozen. The first opening may unlock an
// on-screen button.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/level/quolt_object.h"

namespace engine {
class Animator;
class RectTransform;
class UIText;
}  // namespace engine

namespace game {

class WoodenSign : public QuoltObject {
 public:
  // The on-screen button a sign may unlock: whether it is already unlocked in
  // the saved progress, and the unlock itself (shows, animates, records it).
  // A HUD button controller is bound here by whoever builds the sign.
  struct ButtonToActivate {
    std::function<bool()> getButtonSetState;
    std::function<void()> SetActiveUIButton;
    explicit operator bool() const { return getButtonSetState && SetActiveUIButton; }
  };

  // ---- authored ----
  engine::Handle<engine::RectTransform> _canvasRect;  // the board
  engine::Handle<engine::Animator> _animComponent;    // bool "IsOpen"
  engine::Handle<engine::UIText> _textComponent;
  float _triggerArea = 1.0f;    // radius of the detection circle
  float _castDirection = 5.0f;  // length of the upward sweep
  std::string _langString;
  ButtonToActivate _buttonToActivate;

  static constexpr float _minCanvasWidth = 2.0f;
  static constexpr float _textPadding = 1.0f;
  static constexpr const char* _animString = "IsOpen";

  // The animation controller's "IsOpen".
  bool ActiveAnimator() const;
  bool FigureIsClose() const { return _figureIsClose; }

  // The sign reads the freeze state itself every frame.
  void SetGlobalFreeze(bool gameIsFreezed) override;

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // The text, with the controls it names filled in; the board fitted to it.
  void ShowText();
  bool _figureIsClose = false;
  std::uint64_t shownDevice_ = 0;
  unsigned shownBindings_ = 0;
};

}  // namespace game
