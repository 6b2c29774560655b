/*
 * Turns pointer events into a pressed state, a tint and listener calls. Down and up change
 * pressed_, and a click reaches onClick only while the button and the groups above it are
 * interactable. The tint is worked out again in LateUpdate, since interactable or a group can
 * change without telling the button.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {

int UIEvent::AddListener(std::function<void()> fn) {
  int id = next_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void UIEvent::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

// A listener removed during the round still runs in it; one added waits for the next.
void UIEvent::Invoke() const {
  auto copy = listeners_;  // a listener may change the list
  for (const auto& [id, fn] : copy)
    if (fn) fn();
}

void UIButton::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

bool UIButton::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

void UIButton::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void UIButton::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void UIButton::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void UIButton::OnPointerClick(const PointerEventData&) { Click(); }

void UIButton::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

void UIButton::LateUpdate() { ApplyTint(); }

void UIButton::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  g->SetStateTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine
