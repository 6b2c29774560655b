/*
 * Drives four separate HUD behaviours that share no state with one another. The rectangle fitter
 * runs each frame but lays out again only when a snapshot of its last inputs and results no longer
 * matches. The color badge polls the level, the timer adds up frame time and rewrites its text,
 * and the loading panel switches its own object on and off. UI parts are reached through handles,
 * and a part that is not there is skipped.
 */
#include "game/ui/hud_widgets.h"

#include <cstdio>
#include <cstring>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/objects/color_cube.h"

namespace game {

namespace {

// Compares bit patterns, not values: a NaN matches itself and so does not force a new placement
// every frame, while 0 and -0 differ, which costs one extra placement.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(engine::Vec2 a, engine::Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

}  // namespace

// The canvas found last time is still the root one when no canvas was made since, it was not
// destroyed, and neither this object nor one of its parents was given a new parent.
bool SafeAreaFitter::StillPlaced(const engine::RectTransform& rt) const {
  const Placement& p = last_;
  if (engine::Canvas::madeCount() != canvasesMade_) return false;
  const engine::Canvas* canvas = canvas_.get();
  if (p.hadCanvas != (canvas != nullptr)) return false;
  if (canvas &&
      (canvas->scaleMode != p.scaleMode || !SameBits(canvas->referenceResolution, p.referenceResolution) ||
       !SameBits(canvas->matchWidthOrHeight, p.matchWidthOrHeight) || !SameBits(canvas->scaleFactor, p.scaleFactor)))
    return false;
  const engine::ScreenInsets px = engine::Screen::safeAreaInsets();
  // The rectangle's own values are checked along with the inputs, so when other code moves or
  // resizes it, the next Fit() puts it back.
  return engine::Screen::width() == p.width && engine::Screen::height() == p.height && SameBits(px.left, p.insets.left) &&
         SameBits(px.right, p.insets.right) && SameBits(px.top, p.insets.top) &&
         SameBits(px.bottom, p.insets.bottom) && SameBits(margin, p.margin) &&
         SameBits(rt.anchorMin, engine::Vec2{0, 0}) && SameBits(rt.anchorMax, engine::Vec2{1, 1}) &&
         SameBits(rt.pivot, engine::Vec2{0.5f, 0.5f}) && SameBits(rt.sizeDelta, p.sizeDelta) &&
         SameBits(rt.anchoredPosition, p.anchoredPosition);
}

void SafeAreaFitter::Fit() {
  engine::RectTransform* rt = rect_.get();
  if (placed_ && rt && StillPlaced(*rt)) return;
  // Cleared before the lookup: without a RectTransform the return below leaves it unplaced, and
  // the next frame tries again.
  placed_ = false;
  rt = GetComponent<engine::RectTransform>();
  rect_ = rt;
  if (!rt) return;
  engine::Canvas* canvas = rt->canvas();
  const int width = engine::Screen::width(), height = engine::Screen::height();
  const float scale = canvas ? canvas->ScaleFactorFor(width, height) : 1.0f;
  const engine::ScreenInsets px = engine::Screen::safeAreaInsets();
  // Insets are in pixels and the margin in canvas units, so the insets are divided by the scale.
  // With scale 2, margin 20 and a left inset of 100 pixels, left is 20 + 100 * 0.5 = 70. A scale
  // near zero counts as 1.
  const float k = scale > 1e-4f ? 1.0f / scale : 1.0f;
  const float left = margin + px.left * k, right = margin + px.right * k;
  const float top = margin + px.top * k, bottom = margin + px.bottom * k;
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 0.5f};
  // With stretched anchors the size is relative to the parent, hence the minus signs. A left of 70
  // and a right of 20 give a width delta of -90 and a centre shift of 25, which leaves 70 units
  // free on the left and 20 on the right.
  rt->sizeDelta = {-(left + right), -(top + bottom)};
  rt->anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};

  Placement& p = last_;
  p.width = width;
  p.height = height;
  p.insets = px;
  p.margin = margin;
  p.hadCanvas = canvas != nullptr;
  if (canvas) {
    p.scaleMode = canvas->scaleMode;
    p.referenceResolution = canvas->referenceResolution;
    p.matchWidthOrHeight = canvas->matchWidthOrHeight;
    p.scaleFactor = canvas->scaleFactor;
  }
  p.sizeDelta = rt->sizeDelta;
  p.anchoredPosition = rt->anchoredPosition;
  canvas_ = canvas;
  canvasesMade_ = engine::Canvas::madeCount();
  placed_ = true;
}

void HudActiveColor::LateUpdate() {
  const QuoltLevel* level = QuoltLevel::instance();
  // The scan runs on one frame only, so a cube or switch that registers later does not bring up
  // the badge.
  if (level && level->GameIsRunning() && !looked_) {
    // Once the level has started every cube and switch has registered with it.
    looked_ = true;
    for (const engine::Handle<QuoltObject>& o : level->QuoltObjects()) {
      const QuoltObject* q = o.get();
      if (q && (dynamic_cast<const ColorCube*>(q) || dynamic_cast<const ColorSwitch*>(q))) levelHasColors_ = true;
    }
  }
  const bool show = level && levelHasColors_;
  if (engine::GameObject* b = badge.get())
    if (b->activeSelf() != show) b->SetActive(show);
  if (!show) {
    shown_ = Quolt::ColorCubeColor::Null;
    return;
  }
  const Quolt::ColorCubeColor active = level->ActiveColor();
  const auto i = static_cast<std::size_t>(active);
  // The color's enum value is the index into both tables; a value beyond them leaves the badge as
  // it was.
  if (i >= colors.size()) return;
  shown_ = active;
  if (engine::UIImage* s = swatch.get()) s->color = colors[i];
  if (engine::UIImage* s = symbol.get()) {
    s->sprite = symbols[i];
    s->SetEnabled(symbols[i] != nullptr);
  }
}

void Cronometer::Update() {
  if (activeTimer) Tick(engine::Time::deltaTime());
}

void Cronometer::Tick(float deltaSeconds) {
  secondsCount += deltaSeconds;
  // The fraction is cut, not rounded: 7 minutes and 5.9 seconds read "07:05".
  const int seconds = static_cast<int>(secondsCount);
  char text[32];
  if (minuteCount >= 0 && minuteCount < 100 && seconds >= 0 && seconds < 100) {
    // "%02d:%02d" without printf (every frame)
    text[0] = static_cast<char>('0' + minuteCount / 10);
    text[1] = static_cast<char>('0' + minuteCount % 10);
    text[2] = ':';
    text[3] = static_cast<char>('0' + seconds / 10);
    text[4] = static_cast<char>('0' + seconds % 10);
    text[5] = '\0';
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", minuteCount, seconds);
  }
  if (engine::UIText* t = timerText.get()) t->text = text;
  // The roll-over comes after the text: the frame that reaches 60 shows it.
  if (secondsCount >= 60) {
    secondsCount = 0;
    minuteCount += 1;
  } else if (minuteCount >= 60) {
    // Reached only on a tick that does not roll the seconds over, so with short frames "60:00"
    // shows for one tick before the minutes fold into an hour.
    minuteCount = 0;
    hourCount += 1;
  }
}

void LoadingBackground::SetBlackBackground() {
  // Looked up on every call, so the message follows the language in force when the panel comes up.
  if (engine::UIText* t = _loadingText.get()) t->text = Language::GetREALLanString("loadingMessage");
  gameObject().SetActive(true);
}

void LoadingBackground::DeactivateBackground() { gameObject().SetActive(false); }

}  // namespace game
