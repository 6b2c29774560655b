/*
 * Builds and runs the settings panel and the key-binding panel, which are siblings on one canvas
 * and hand over to each other. A settings change loads the stored values, edits the copy, stores
 * it and redraws the labels. Rebinding is a small state machine: a click on a cell starts a
 * capture and suspends the panel's MenuFocus, Update waits for a fitting press, and binding or
 * cancelling resumes the focus. The click and focus callbacks hold handles and test them, so they
 * do nothing to a panel that is gone.
 */
#include "game/ui/settings_panel.h"

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/quolt_settings.h"
#include "game/localisation/language.h"
#include "game/prefabs/menu_widgets.h"

namespace game {

using engine::Color;
using engine::Vec2;
using namespace game::menu;

namespace {

std::string Text(const char* key) { return Language::GetREALLanString(key); }

// Rounding keeps a float just under 0.7 from reading as 69%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

// Works in whole tenths so that repeated steps gather no float error: 0.7 with +1 becomes 7 + 1 =
// 8, then 0.8. A value off the grid snaps first (0.34 up gives 0.4), and the result stays within 0
// and 1.
float Step(float v, int delta) {
  const int tenths = static_cast<int>(std::lround(v * 10)) + delta;
  return static_cast<float>(std::clamp(tenths, 0, 10)) / 10.0f;
}

// A full-screen dimmer with a white card; answers the card. The panel object is the card's parent.
engine::RectTransform* PanelCard(const std::string& name, engine::Transform* parent, Vec2 size) {
  engine::RectTransform* panel = FullRect(name, parent);
  AddImage(panel->gameObject(), nullptr, Hex(0x1E2340, 0.55f), false, true);  // keeps touches off what is below
  engine::RectTransform* card = UiRect("Card", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  engine::UIImage* img = AddImage(card->gameObject(), PillSprite(), kCard, true, false);
  img->borderScale = 0.9f;
  return card;
}

}  // namespace

bool IsDesktopBuild() { return engine::Platform::IsDesktop(); }

// --- SettingsPanel -------------------------------------------------------------

bool SettingsPanel::isOpen() const { return gameObject().activeSelf(); }

void SettingsPanel::Open() {
  // Activation comes first: it enables the MenuFocus, which puts this panel on top of the focus
  // stack. Refresh then picks up values that changed while it was hidden.
  gameObject().SetActive(true);
  Refresh();
  if (MenuFocus* f = focus.get()) f->Focus(0);
}

void SettingsPanel::Close() {
  // The panel is hidden before the callback, so whatever the callback shows does not compete with
  // it for input.
  gameObject().SetActive(false);
  if (onClosed) onClosed();
}

void SettingsPanel::CloseAll() {
  if (RemapPanel* r = remap.get()) {
    // Ends a running capture so the focus is not left suspended. RemapPanel::Close is avoided here
    // because its onClosed would open this panel again.
    r->CancelCapture();
    r->gameObject().SetActive(false);
  }
  gameObject().SetActive(false);
}

// Edits a fresh copy of the settings, and only rows with a value get as far as storing it.
bool SettingsPanel::Adjust(Row row, int delta) {
  QuoltSettings s = QuoltSettings::Load();
  switch (row) {
    case music: s.musicVolume = Step(s.musicVolume, delta); break;
    case effects: s.effectsVolume = Step(s.effectsVolume, delta); break;
    // Both directions toggle, so the sign of delta does not matter.
    case fullscreen: s.fullscreen = !s.fullscreen; break;
    case onScreenControls: {
      const int n = 3;
      // Wraps both ways. From 0 with -1: (0 - 1 + 3) % 3 = 2; from 2 with +1: (2 + 1 + 3) % 3 = 0.
      // The added n is needed because % keeps the sign of a negative delta.
      const int m = (static_cast<int>(s.onScreenControls) + delta % n + n) % n;
      s.onScreenControls = static_cast<OnScreenControlsMode>(m);
      break;
    }
    // False tells MenuFocus that the press was not taken, so it tries a sideways move instead.
    default: return false;
  }
  QuoltSettings::Set(s);
  Refresh();
  return true;
}

void SettingsPanel::Press(Row row) {
  switch (row) {
    case music:
    case effects: {
      // A tap steps the volume up, from full back to silence.
      const QuoltSettings s = QuoltSettings::Load();
      const float v = row == music ? s.musicVolume : s.effectsVolume;
      // At full volume a step of -10 tenths lands on 0; below that a tap adds one tenth. The 0.99
      // leaves room for float error.
      Adjust(row, v >= 0.99f ? -10 : 1);
      break;
    }
    case fullscreen:
    case onScreenControls: Adjust(row, 1); break;
    case language:
      // Set before the load, so the flag is already in place when the language scene starts.
      Language::SetCanChangeLanguage(true);
      engine::Runtime::Current().LoadScene("LanguageScene");
      break;
    case controls:
      // Hidden directly and not through Close, since onClosed would tell the owner that the
      // settings are finished. The binding panel's onClosed brings this one back.
      gameObject().SetActive(false);
      if (RemapPanel* r = remap.get()) r->Open();
      break;
    case back: Close(); break;
  }
}

// rows and labels are parallel lists; the loop stops at the shorter one and skips labels that no
// longer exist.
void SettingsPanel::Refresh() {
  const QuoltSettings s = QuoltSettings::Load();
  for (std::size_t i = 0; i < rows.size() && i < labels.size(); ++i) {
    engine::UIText* t = labels[i].get();
    if (!t) continue;
    switch (rows[i]) {
      case music: t->text = Text("settings_music") + ": " + Percent(s.musicVolume); break;
      case effects: t->text = Text("settings_effects") + ": " + Percent(s.effectsVolume); break;
      case fullscreen:
        t->text = Text("settings_fullscreen") + ": " + Text(s.fullscreen ? "settings_on" : "settings_off");
        break;
      case onScreenControls: {
        // Indexed by the enum's numeric value, so the order must match OnScreenControlsMode and a
        // new mode needs an entry here, as well as a larger n in Adjust.
        static const char* const kModes[] = {"settings_touch_auto", "settings_touch_always", "settings_touch_never"};
        t->text = Text("settings_touch_controls") + ": " + Text(kModes[static_cast<int>(s.onScreenControls)]);
        break;
      }
      case language: t->text = Text("settings_language"); break;
      case controls: t->text = Text("settings_controls"); break;
      case back: t->text = Text("settings_back"); break;
    }
  }
}

// --- RemapPanel ----------------------------------------------------------------

void RemapPanel::Open() {
  gameObject().SetActive(true);
  // Starts without a capture and with the focus listening, whatever state the panel was hidden in.
  capture_ = -1;
  Refresh();
  if (MenuFocus* f = focus.get()) {
    f->suspended = false;
    f->Focus(0);
  }
}

void RemapPanel::Close() {
  CancelCapture();
  gameObject().SetActive(false);
  if (onClosed) onClosed();
}

void RemapPanel::StartCapture(int cell) {
  if (cell < 0 || cell >= static_cast<int>(cells.size())) return;
  const RebindSlot& slot =
      BindingOverrides::Slots()[static_cast<std::size_t>(cells[static_cast<std::size_t>(cell)].slot)];
  // A slot without a gamepad id cannot be rebound in the gamepad column; Refresh shows the stick
  // text there.
  if (cells[static_cast<std::size_t>(cell)].device == BindingDevice::gamepad && slot.gamepadId.empty()) return;
  capture_ = cell;
  // Taking the serial now keeps the press that clicked this cell from being captured as the new
  // binding.
  captureSerial_ = engine::InputSystem::Instance().pressSerial();
  // Without this the arrow or Enter key being bound would also move the focus or click a button.
  if (MenuFocus* f = focus.get()) f->suspended = true;
  Refresh();
}

// Also called when no capture is running, from Close and CloseAll; it then just resumes the focus
// and redraws.
void RemapPanel::CancelCapture() {
  capture_ = -1;
  if (MenuFocus* f = focus.get()) {
    f->suspended = false;
    f->IgnoreInputThisFrame();  // the Escape that cancelled does not also close the screen
  }
  Refresh();
}

void RemapPanel::Update() {
  if (capture_ < 0) return;
  engine::InputSystem& input = engine::InputSystem::Instance();
  // Presses since the capture began (not the one that began it).
  const std::vector<std::string> pressed = input.ControlsPressedSince(captureSerial_);
  // Advancing the serial means a rejected press is looked at once and the capture goes on waiting.
  captureSerial_ = input.pressSerial();
  const Cell& cell = cells[static_cast<std::size_t>(capture_)];
  for (const std::string& path : pressed) {
    // Tested before Accepts, so these two controls cancel in either column and cannot be bound
    // here.
    if (path == "<keyboard>/escape" || path == "<gamepad>/start") {
      CancelCapture();
      return;
    }
    // A press that does not suit the cell's column is skipped. If several arrive together, the
    // first accepted one is bound and the rest are dropped.
    if (!BindingOverrides::Accepts(cell.device, path)) continue;
    BindingOverrides::Rebind(BindingOverrides::Slots()[static_cast<std::size_t>(cell.slot)], cell.device, path);
    capture_ = -1;
    // The key that was just bound must not also act on the panel: resume next frame.
    if (MenuFocus* f = focus.get()) {
      f->suspended = false;
      f->IgnoreInputThisFrame();
    }
    // Redraws all cells, not just this one, because a swap changes another action's cell too.
    // capture_ is already cleared, so the new control replaces the dots.
    Refresh();
    return;
  }
}

void RemapPanel::Refresh() {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    engine::UIText* t = cells[i].label.get();
    if (!t) continue;
    const RebindSlot& slot = BindingOverrides::Slots()[static_cast<std::size_t>(cells[i].slot)];
    // The capturing cell is tested first, so it shows the dots whatever is bound to it.
    if (static_cast<int>(i) == capture_)
      t->text = "...";
    else if (cells[i].device == BindingDevice::gamepad && slot.gamepadId.empty())
      t->text = Text("controls_stick");
    else
      t->text = ControlDisplayName(BindingOverrides::CurrentPath(slot, cells[i].device));
  }
  if (engine::UIText* h = hint.get()) h->text = capture_ >= 0 ? Text("controls_press") : "";
}

// --- building ------------------------------------------------------------------

SettingsPanel* BuildSettingsPanel(engine::Transform* canvas) {
  // Settings.
  std::vector<SettingsPanel::Row> rows{SettingsPanel::music, SettingsPanel::effects};
  // Leaving the row out here is enough: height, labels and focus entries all follow from this
  // list.
  if (IsDesktopBuild()) rows.push_back(SettingsPanel::fullscreen);
  for (auto r :
       {SettingsPanel::onScreenControls, SettingsPanel::language, SettingsPanel::controls, SettingsPanel::back})
    rows.push_back(r);
  const float rowStep = 104;
  // Seven rows give 190 + 7 * 104 = 918, six give 814.
  const float cardH = 190 + rowStep * static_cast<float>(rows.size());
  engine::RectTransform* card = PanelCard("SettingsPanel", canvas, {1000, cardH});
  // The components sit on the dimmer, the card's parent, so deactivating that object hides the
  // dimmer and the card together.
  engine::GameObject& panelGo = card->transform().parent()->gameObject();
  auto* panel = panelGo.AddComponent<SettingsPanel>();
  auto* focus = panelGo.AddComponent<MenuFocus>();
  panel->focus = focus;
  panel->rows = rows;
  engine::RectTransform* title =
      UiRect("Title", &card->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {900, 100});
  AddText(title->gameObject(), Text("settings_title"), 64, kInk);
  engine::Handle<SettingsPanel> hp(panel);
  const Color colours[] = {kCoral, kSkyBlue, kTeal, Hex(0xB388EB), kSun, kGrass, Hex(0x8A8FA8)};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Measured from the card's centre: with seven rows the first button is at 459 - 185 = 274 and
    // the last at 274 - 6 * 104 = -350.
    const float y = cardH / 2 - 185 - rowStep * static_cast<float>(i);
    engine::UIText* label = nullptr;
    engine::UIButton* b =
        AddPillButton("Row_" + std::to_string(static_cast<int>(rows[i])), &card->transform(), {0.5f, 0.5f}, {0, y},
                      {820, 88}, colours[static_cast<int>(rows[i]) % 7], "", 44, &label);
    panel->labels.emplace_back(label);
    const SettingsPanel::Row row = rows[i];
    b->onClick.AddListener([hp, row] {
      if (hp) hp->Press(row);
    });
    // Added in the order of rows, so a focus entry's index is also its index in rows, which
    // onAdjust relies on. Each button gets a focus row of its own, which leaves left and right
    // free for changing values.
    focus->Add(b);
  }
  focus->onBack = [hp] {
    if (hp) hp->Close();
  };
  focus->onAdjust = [hp](int entry, int delta) {
    return hp && entry >= 0 && entry < static_cast<int>(hp->rows.size()) &&
           hp->Adjust(hp->rows[static_cast<std::size_t>(entry)], delta);
  };
  panel->Refresh();

  // Controls.
  const auto& slots = BindingOverrides::Slots();
  const float cellStep = 84;
  // With four slots the height is 330 + 4 * 84 = 666: the cell rows run from y = 113 down to -139,
  // the hint is at -183 and the bottom buttons at -263.
  const float remapH = 330 + cellStep * static_cast<float>(slots.size());
  // Parented to the canvas and not to the settings panel, so it stays visible while that one is
  // hidden.
  engine::RectTransform* rcard = PanelCard("RemapPanel", canvas, {1240, remapH});
  engine::GameObject& remapGo = rcard->transform().parent()->gameObject();
  auto* remap = remapGo.AddComponent<RemapPanel>();
  auto* rfocus = remapGo.AddComponent<MenuFocus>();
  remap->focus = rfocus;
  engine::RectTransform* rtitle =
      UiRect("Title", &rcard->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {1100, 90});
  AddText(rtitle->gameObject(), Text("controls_title"), 58, kInk);
  const float top = remapH / 2 - 150;
  for (int column = 0; column < 2; ++column) {
    engine::RectTransform* head = UiRect("Head", &rcard->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {column == 0 ? 110.0f : 410.0f, top}, {280, 60});
    AddText(head->gameObject(), Text(column == 0 ? "controls_keyboard" : "controls_gamepad"), 38, Hex(0x8A8FA8));
  }
  engine::Handle<RemapPanel> hr(remap);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const float y = top - 70 - cellStep * static_cast<float>(i);
    engine::RectTransform* name =
        UiRect("Action", &rcard->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-330, y}, {460, 72});
    AddText(name->gameObject(), Text(slots[i].labelKey.c_str()), 40, kInk, engine::TextAnchor::MiddleLeft);
    for (int column = 0; column < 2; ++column) {
      engine::UIText* label = nullptr;
      engine::UIButton* b = AddPillButton("Cell", &rcard->transform(), {0.5f, 0.5f}, {column == 0 ? 110.0f : 410.0f, y},
                                          {260, 70}, column == 0 ? kSkyBlue : kCoral, "", 38, &label);
      // Read before the push, so the size is the index of the new cell. The click handler keeps
      // this number, so cells must not be reordered or removed afterwards.
      const int cell = static_cast<int>(remap->cells.size());
      remap->cells.push_back(
          {static_cast<int>(i), column == 0 ? BindingDevice::keyboard : BindingDevice::gamepad, label});
      b->onClick.AddListener([hr, cell] {
        if (hr) hr->StartCapture(cell);
      });
      // The two columns share a focus row, so left and right switch between keyboard and gamepad.
      rfocus->Add(b, static_cast<int>(i), column);
    }
  }
  const float bottom = -remapH / 2 + 70;
  engine::RectTransform* hint =
      UiRect("Hint", &rcard->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, bottom + 80}, {1100, 60});
  remap->hint = AddText(hint->gameObject(), "", 36, kCoral);
  engine::UIButton* reset = AddPillButton("Reset", &rcard->transform(), {0.5f, 0.5f}, {-230, bottom}, {420, 84}, kTeal,
                                          Text("controls_reset"), 40);
  reset->onClick.AddListener([hr] {
    // Resetting does not depend on the panel; the handle is needed only for the redraw.
    BindingOverrides::ResetToDefaults();
    if (hr) hr->Refresh();
  });
  // One row below the last slot. Going down from a keyboard cell reaches this button, and from a
  // gamepad cell the back button in column 1.
  rfocus->Add(reset, static_cast<int>(slots.size()), 0);
  engine::UIButton* rback = AddPillButton("Back", &rcard->transform(), {0.5f, 0.5f}, {230, bottom}, {420, 84},
                                          Hex(0x8A8FA8), Text("settings_back"), 40);
  rback->onClick.AddListener([hr] {
    if (hr) hr->Close();
  });
  rfocus->Add(rback, static_cast<int>(slots.size()), 1);
  rfocus->onBack = [hr] {
    if (hr) hr->Close();
  };
  // Leaving the binding panel by its button or by Back returns to the settings, with the focus on
  // the first row.
  remap->onClosed = [hp] {
    if (hp) hp->Open();
  };
  panel->remap = remap;
  remap->Refresh();
  // Hidden with SetActive because Close would run onClosed and open the settings panel during
  // building.
  remapGo.SetActive(false);
  panelGo.SetActive(false);
  return panel;
}

}  // namespace game
