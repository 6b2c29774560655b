#pragma once
// Keyboard and gamepad navigation of a panel. One entry (a button) has the focus and wears a
// bright ring; the arrow keys, the d-pad and the left stick move it between rows (up/down) and
// within a row (left/right); Accept (Enter, the gamepad's south button) presses it; Back
// (Escape, the east button) calls `onBack`.
//
// Only the panel enabled last among the active ones listens, and a press in the frame a panel
// was enabled does not act in it (the press that opened a panel does not also press its first
// button). One panel acts per frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace game {

// The bright ring a focused button wears (inactive until shown), as a child of `button`.
engine::GameObject* AddFocusRing(engine::Transform* button);

class MenuFocus : public engine::Behaviour {
 public:
  struct Entry {
    engine::Handle<engine::UIButton> button;
    int row = 0;
    int column = 0;
  };
  std::vector<Entry> entries;
  std::function<void()> onBack;
  // Left/right on an entry that holds a value (a volume): called with -1 or +1; true when it was
  // taken, so that the focus does not move.
  std::function<bool(int entry, int delta)> onAdjust;
  // Accept on an entry handled elsewhere (true: do not press the button).
  std::function<bool(int entry)> onAccept;
  // While set (a "press the new key" screen), the panel ignores all input.
  bool suspended = false;

  // Input in the current frame does not act here (a key that was just bound elsewhere).
  void IgnoreInputThisFrame();
  // Appends a button in its own row (or in `row`, `column`) and gives it a focus ring.
  void Add(engine::UIButton* button, int row = -1, int column = 0);
  void Focus(int entry);
  int focusedIndex() const { return focused_; }
  engine::UIButton* FocusedButton() const;
  // The panel that listens now (nullptr: none).
  static MenuFocus* Top();
  // Whether a panel took a press in this frame (other listeners leave that press alone).
  static bool ActedThisFrame();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool Usable(int entry) const;
  void Move(int dRow, int dColumn);
  void ShowRing();
  std::vector<engine::Handle<engine::GameObject>> rings_;
  int focused_ = 0;
  std::uint64_t seenPress_ = 0;  // InputSystem::pressSerial() when the panel last looked
  int stickDirection_ = 0;       // 0 none, 1 up, 2 down, 3 left, 4 right
};

}  // namespace game
