#pragma once
// The settings panel, reached from the title view and from the pause panel: music volume,
// effects volume, fullscreen (desktop), language (opens the language scene), the on-screen
// controls (automatic / always / never) and the controls screen, where every "Character" action
// gets a new key or button. Changes are stored and applied at once (QuoltSettings,
// BindingOverrides).
//
// On the panel, left/right changes the focused value, Accept (or a tap) steps it on, Back closes.
// On the controls screen Accept on a key or button waits for the new one (Escape, or Start on
// the gamepad, cancels); a control already used by another action is swapped with it.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "game/input/binding_overrides.h"
#include "game/ui/menu_focus.h"

namespace game {

class RemapPanel;

class SettingsPanel : public engine::Behaviour {
 public:
  enum Row { music, effects, fullscreen, onScreenControls, language, controls, back };

  engine::Handle<MenuFocus> focus;
  std::vector<engine::Handle<engine::UIText>> labels;  // one per row
  std::vector<Row> rows;                               // the rows shown, in order
  engine::Handle<RemapPanel> remap;
  std::function<void()> onClosed;

  void Open();
  void Close();
  // Hides the panel and the controls screen at once (the game resumes), without onClosed.
  void CloseAll();
  // Steps the row's value (-1 down, +1 up); false for a row without a value.
  bool Adjust(Row row, int delta);
  void Press(Row row);
  void Refresh();
  bool isOpen() const;
};

class RemapPanel : public engine::Behaviour {
 public:
  struct Cell {
    int slot = 0;
    BindingDevice device = BindingDevice::keyboard;
    engine::Handle<engine::UIText> label;
  };
  engine::Handle<MenuFocus> focus;
  std::vector<Cell> cells;  // the focus entries in the same order (then reset, back)
  engine::Handle<engine::UIText> hint;
  std::function<void()> onClosed;

  void Open();
  void Close();
  void StartCapture(int cell);
  void CancelCapture();
  bool capturing() const { return capture_ >= 0; }
  void Refresh();

 protected:
  void Update() override;

 private:
  int capture_ = -1;
  std::uint64_t captureSerial_ = 0;
};

// Builds both panels (hidden) on `canvas`; answers the settings panel.
SettingsPanel* BuildSettingsPanel(engine::Transform* canvas);

// Whether this build runs on a desktop (a window that can go fullscreen, a Quit entry).
bool IsDesktopBuild();

}  // namespace game
