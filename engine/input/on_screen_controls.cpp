/*
 * Turns pointer events on UI graphics into control values of the InputSystem. A press sets held_
 * and keeps the pointer's id; from then on only that pointer can move or release the control, and
 * OnDisable also lets go. A stick's drag becomes an offset that both places the knob and sets the
 * control, while the button sends just 1 and 0.
 */
#include "engine/input/on_screen_controls.h"

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// ---------------------------------------------------------------- stick

void OnScreenStick::Awake() {
  if (const auto* rect = GetComponent<RectTransform>())
    startPosition_ = rect->anchoredPosition;
  else
    Log::Warning("On-screen stick on \"" + gameObject().name + "\" has no RectTransform; it cannot move");
}

// Measures in the parent's space because the knob itself moves during a drag. Without a
// RectTransform or a parent one it answers false, so such a stick never becomes held.
bool OnScreenStick::PointerInParent(Vec2 screen, Vec2& local) const {
  const auto* rect = GetComponent<RectTransform>();
  const RectTransform* parent = rect ? rect->parentRect() : nullptr;
  return parent && parent->ScreenPointToLocalPoint(screen, local);
}

void OnScreenStick::OnPointerDown(const PointerEventData& e) {
  if (held_ || !isActiveAndEnabled()) return;
  if (!PointerInParent(e.position, pointerStart_)) return;
  held_ = true;
  pointerId_ = e.pointerId;
}

void OnScreenStick::OnPointerMove(const PointerEventData& e) {
  if (!held_ || e.pointerId != pointerId_) return;
  Vec2 local;
  if (!PointerInParent(e.position, local)) return;
  // Keeps the division below away from zero and negative ranges.
  const float range = movementRange > 0 ? movementRange : 1.0f;
  Vec2 offset = local - pointerStart_;
  // With a range of 50, a drag of (60, 80) has length 100 and is cut to (30, 40), which sends
  // (0.6, 0.8).
  if (offset.magnitude() > range) offset = offset.normalized() * range;
  if (auto* rect = GetComponent<RectTransform>()) rect->anchoredPosition = startPosition_ + offset;
  Send(offset * (1.0f / range));
}

void OnScreenStick::OnPointerUp(const PointerEventData& e) {
  if (held_ && e.pointerId == pointerId_) Release();
}

void OnScreenStick::OnDisable() {
  if (held_) Release();
}

void OnScreenStick::Release() {
  held_ = false;
  if (auto* rect = GetComponent<RectTransform>()) rect->anchoredPosition = startPosition_;
  Send({});
}

void OnScreenStick::Send(Vec2 value) {
  value_ = value;
  InputSystem::Instance().SetControlValue(controlPath, value);
}

// ---------------------------------------------------------------- button

void OnScreenButton::OnPointerDown(const PointerEventData& e) {
  if (held_ || !isActiveAndEnabled()) return;
  held_ = true;
  pointerId_ = e.pointerId;
  InputSystem::Instance().SetControlValue(controlPath, 1.0f);
}

void OnScreenButton::OnPointerUp(const PointerEventData& e) {
  if (!held_ || e.pointerId != pointerId_) return;
  held_ = false;
  InputSystem::Instance().SetControlValue(controlPath, 0.0f);
}

// Sends 0 only when held: an idle button being disabled must not release a real key that has the
// same path.
void OnScreenButton::OnDisable() {
  if (!held_) return;
  held_ = false;
  InputSystem::Instance().SetControlValue(controlPath, 0.0f);
}

}  // namespace engine
