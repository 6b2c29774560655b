/*
 * Moves a focus ring over a panel's buttons and turns key, d-pad and stick input into moves,
 * clicks and callbacks. Enabled panels sit on one shared stack, and the last one that is still
 * active is the one that listens. Each Update collects the presses made since its own stored
 * serial, then handles one of back, accept, vertical or horizontal, in that order. A frame stamp
 * shared by all panels stops a second panel from acting in the same frame.
 */
#include "game/ui/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input/input_system.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/scene/game_object.h"
#include "engine/services/advert.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "game/prefabs/menu_widgets.h"

namespace game {

namespace {

// Holds raw pointers, so a panel has to leave through OnDisable before it is destroyed.
std::vector<MenuFocus*>& Stack() {
  static std::vector<MenuFocus*> stack;
  return stack;
}

// The frame in which a panel last acted (one panel acts per frame).
std::uint64_t g_actedFrame = ~std::uint64_t{0};

std::uint64_t Frame() { return engine::Time::frameCount(); }

// A stand-in advert over everything takes the input itself.
bool AdvertShowing() {
  // The cast gives null for any other advert service, which then counts as not showing.
  const auto* local = dynamic_cast<const engine::LocalAdvertService*>(&engine::Adverts::Service());
  return local && local->IsShowing();
}

engine::SpriteRef RingSprite() {
  auto img = engine::Images::GetOrCreate("menu/focus_ring", [] {
    return engine::shapes::RoundedRect(160, 160, 60,
                                       engine::ShapeStyle::Outlined(engine::Color::Clear(), menu::kInk, 12));
  });
  // The borders leave 160 - 2 * 62 = 36 pixels in the middle to stretch, so the corners keep their
  // shape on wide buttons.
  auto s = engine::Sprite::Create(img, engine::RectInt{0, 0, img->width(), img->height()}, 144, {0.5f, 0.5f},
                                  engine::SpriteBorder{62, 62, 62, 62});
  s->name = "focus_ring";
  return s;
}

}  // namespace

engine::GameObject* AddFocusRing(engine::Transform* button) {
  engine::RectTransform* ring = menu::UiRect("FocusRing", button, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {28, 28});
  menu::AddImage(ring->gameObject(), RingSprite(), engine::Color::White(), true, false);
  ring->gameObject().SetActive(false);
  return &ring->gameObject();
}

// A negative row means one below the last entry's row: after an entry in row 3 the button lands in
// row 4. Entries and rings grow together, so one index serves both; a null button adds to neither.
void MenuFocus::Add(engine::UIButton* button, int row, int column) {
  if (!button) return;
  const int r = row >= 0 ? row : (entries.empty() ? 0 : entries.back().row + 1);
  entries.push_back({engine::Handle<engine::UIButton>(button), r, column});
  rings_.emplace_back(AddFocusRing(&button->transform()));
  // focused_ starts at 0, so the first button added to a new panel gets its ring at once.
  if (static_cast<int>(entries.size()) - 1 == focused_) ShowRing();
}

void MenuFocus::IgnoreInputThisFrame() { seenPress_ = engine::InputSystem::Instance().pressSerial(); }

bool MenuFocus::ActedThisFrame() { return g_actedFrame == Frame(); }

// An index out of range leaves the focus as it was. A hidden button is accepted here; Update moves
// off it later.
void MenuFocus::Focus(int entry) {
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
  focused_ = entry;
  ShowRing();
}

engine::UIButton* MenuFocus::FocusedButton() const {
  if (focused_ < 0 || focused_ >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(focused_)].button.get();
}

MenuFocus* MenuFocus::Top() {
  auto& stack = Stack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return *it;
  return nullptr;
}

void MenuFocus::OnEnable() {
  // Erasing first keeps a panel on the stack once and moves it to the top when it is enabled
  // again.
  std::erase(Stack(), this);
  Stack().push_back(this);
  // Presses from before the panel opened (the one that opened it) do not act in it.
  seenPress_ = engine::InputSystem::Instance().pressSerial();
  stickDirection_ = 0;
  // A focus that is still usable survives closing and reopening; otherwise the first usable entry
  // takes it.
  if (!Usable(focused_))
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
      if (Usable(i)) {
        focused_ = i;
        break;
      }
  ShowRing();
}

void MenuFocus::OnDisable() { std::erase(Stack(), this); }

// Whether the button is interactable is not asked: a greyed button can hold the focus, but Update
// will not click it.
bool MenuFocus::Usable(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return false;
  const engine::UIButton* b = entries[static_cast<std::size_t>(entry)].button.get();
  return b && b->gameObject().activeInHierarchy();
}

void MenuFocus::ShowRing() {
  for (std::size_t i = 0; i < rings_.size(); ++i)
    if (rings_[i]) rings_[i]->SetActive(static_cast<int>(i) == focused_);
}

// Picks the usable entry with the lowest score in the given direction. There is no wrap-around:
// with no candidate the focus stays.
void MenuFocus::Move(int dRow, int dColumn) {
  if (entries.empty()) return;
  if (!Usable(focused_)) focused_ = 0;
  const Entry& from = entries[static_cast<std::size_t>(std::clamp(focused_, 0, static_cast<int>(entries.size()) - 1))];
  int best = -1;
  int bestScore = 0;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (i == focused_ || !Usable(i)) continue;
    const Entry& e = entries[static_cast<std::size_t>(i)];
    const int dr = e.row - from.row, dc = e.column - from.column;
    int score;
    if (dRow != 0) {
      if (dr * dRow <= 0) continue;  // not in that direction
      // Rows outweigh columns: from row 1, column 0, the entry at row 2, column 1 scores 101 and
      // beats row 3, column 0 with 200.
      score = std::abs(dr) * 100 + std::abs(dc);
    } else {
      if (dr != 0 || dc * dColumn <= 0) continue;
      score = std::abs(dc);
    }
    // The strict comparison lets the earlier entry win a tie.
    if (best < 0 || score < bestScore) best = i, bestScore = score;
  }
  if (best >= 0) Focus(best);
}

void MenuFocus::Update() {
  engine::InputSystem& input = engine::InputSystem::Instance();
  const std::vector<std::string> pressed = input.ControlsPressedSince(seenPress_);
  // The serial advances before the early return below, so presses made while the panel is
  // suspended or covered are dropped and not replayed later.
  seenPress_ = input.pressSerial();
  if (suspended || Top() != this || ActedThisFrame() || AdvertShowing()) return;
  if (!Usable(focused_)) {
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
      if (Usable(i)) {
        Focus(i);
        break;
      }
  }
  const auto Pressed = [&](std::string_view path) {
    return std::find(pressed.begin(), pressed.end(), path) != pressed.end();
  };
  // The left stick moves once per push past half way.
  const engine::Vec2 stick = input.ReadControl("<Gamepad>/leftStick");
  int direction = 0;
  // The larger axis decides and a tie goes to vertical: (0.5, 0.5) is up, (-0.6, 0.2) is left.
  if (stick.magnitude() >= 0.5f)
    direction = std::abs(stick.y) >= std::abs(stick.x) ? (stick.y > 0 ? 1 : 2) : (stick.x < 0 ? 3 : 4);
  // A held direction fires once, but rolling from up to right fires again without passing the
  // centre.
  const bool stickPush = direction != 0 && direction != stickDirection_;
  stickDirection_ = direction;

  const bool up = Pressed("<keyboard>/uparrow") || Pressed("<gamepad>/dpad/up") || (stickPush && direction == 1);
  const bool down = Pressed("<keyboard>/downarrow") || Pressed("<gamepad>/dpad/down") || (stickPush && direction == 2);
  const bool left = Pressed("<keyboard>/leftarrow") || Pressed("<gamepad>/dpad/left") || (stickPush && direction == 3);
  const bool right =
      Pressed("<keyboard>/rightarrow") || Pressed("<gamepad>/dpad/right") || (stickPush && direction == 4);
  const bool accept =
      Pressed("<keyboard>/enter") || Pressed("<keyboard>/numpadenter") || Pressed("<gamepad>/buttonsouth");
  const bool back = Pressed("<keyboard>/escape") || Pressed("<gamepad>/buttoneast");

  if (back) {
    // The frame is stamped before the callback, because the callback may open a panel whose own
    // Update still runs in this frame.
    g_actedFrame = Frame();
    if (onBack) onBack();
    return;
  }
  if (accept) {
    g_actedFrame = Frame();
    if (onAccept && onAccept(focused_)) return;
    if (engine::UIButton* b = FocusedButton(); b && Usable(focused_) && b->IsInteractable()) b->Click();
    return;
  }
  if (up || down) {
    g_actedFrame = Frame();
    Move(up ? -1 : 1, 0);
  } else if (left || right) {
    g_actedFrame = Frame();
    // When the callback declines, the press falls through to a move within the row.
    if (onAdjust && onAdjust(focused_, left ? -1 : 1)) return;
    Move(0, left ? -1 : 1);
  }
}

}  // namespace game
