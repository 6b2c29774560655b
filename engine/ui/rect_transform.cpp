/*
 * Resolves anchored rectangles into sizes and affine maps, then carries them through the root
 * canvas to screen pixels. Results are not stored: a query walks the parent chain again, so a
 * change to anchors, canvas settings or screen size shows at the next call. ComputeInParent does
 * one layout step, rect() and LocalToCanvas() recurse through it up to the root canvas, and the
 * screen queries put CanvasToScreen on top. Group state is gathered by a similar upward walk.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
Affine2 Translation(Vec2 t) {
  Affine2 m;
  m.tx = t.x;
  m.ty = t.y;
  return m;
}
Affine2 RotationScale(float degrees, Vec3 scale) {
  float r = degrees * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  Affine2 m;
  m.a = c * scale.x;
  m.b = s * scale.x;
  m.c = -s * scale.y;
  m.d = c * scale.y;
  return m;
}
}  // namespace

// --- Canvas -----------------------------------------------------------------

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

float Canvas::ScaleFactorFor(int w, int h) const {
  // A zero or negative factor becomes 1, because rect() divides by the result.
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  // Blending logarithms lets opposite ratios cancel: twice the reference width and half its height
  // give lw = 1 and lh = -1, so a match of 0.5 yields exp2(0) = 1.
  float lw = std::log2(w / referenceResolution.x);
  float lh = std::log2(h / referenceResolution.y);
  float m = mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(Screen::width(), Screen::height()); }

Rect Canvas::rect() const {
  if (renderMode == CanvasRenderMode::WorldSpace) {
    if (auto* rt = GetComponent<RectTransform>()) {
      Vec2 s = rt->sizeDelta;
      return {-rt->pivot.x * s.x, -rt->pivot.y * s.y, s.x, s.y};
    }
    return {};
  }
  float k = ScaleFactor();
  float w = Screen::width() / k, h = Screen::height() / k;
  return {-w * 0.5f, -h * 0.5f, w, h};
}

Affine2 Canvas::CanvasToScreen() const {
  if (renderMode == CanvasRenderMode::WorldSpace) {
    Camera* cam = Camera::main();
    Affine2 view = cam ? cam->WorldToScreenMatrix(Screen::width(), Screen::height(), true) : Affine2{};
    return view * transform().LocalToWorld();
  }
  float k = ScaleFactor();
  Affine2 m;
  m.a = k;
  // The minus sign turns y up into y down. With k = 2 on an 800x600 screen, canvas point (10, 10)
  // lands on pixel (420, 280).
  m.d = -k;
  m.tx = Screen::width() * 0.5f;
  m.ty = Screen::height() * 0.5f;
  return m;
}

Canvas* Canvas::RootOf(const GameObject& go) {
  Canvas* found = nullptr;
  // The walk goes on after a hit, so a higher canvas replaces a nested one.
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

bool Canvas::isRootCanvas() const { return RootOf(gameObject()) == this; }

// --- RectTransform -------------------------------------------------------------

RectTransform* RectTransform::parentRect() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
  return nullptr;
}

void RectTransform::ComputeInParent(const Rect& parent, Rect& outRect, Affine2& outLocal) const {
  // For a parent 200 wide starting at x = -100, anchors 0.25 and 0.75 give -50 and 50, a span of
  // 100. A sizeDelta of -20 then makes the width 80, and a pivot of 0.5 sits at 0 plus
  // anchoredPosition.
  Vec2 aMin{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  Vec2 aMax{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  Vec2 span = aMax - aMin;
  Vec2 size = span + sizeDelta;
  Vec2 pivotPos{aMin.x + span.x * pivot.x + anchoredPosition.x, aMin.y + span.y * pivot.y + anchoredPosition.y};
  outRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  const Transform& t = transform();
  // Rotation and scale apply first, around the pivot, which outRect keeps at the origin; the move
  // into the parent comes after.
  outLocal = Translation(pivotPos) * RotationScale(t.localRotation(), t.localScale());
}

namespace {
// The chain of rectangles from the root canvas down to `rt` (inclusive).
bool IsCanvasRoot(const RectTransform& rt) {
  auto* c = rt.GetComponent<Canvas>();
  return c && c->isRootCanvas();
}
}  // namespace

Rect RectTransform::rect() const {
  // The recursion ends here: a root canvas takes its size from the canvas, not from its own
  // anchors.
  if (IsCanvasRoot(*this)) return GetComponent<Canvas>()->rect();
  RectTransform* p = parentRect();
  // With no parent rectangle the anchors collapse to the origin and the size is just sizeDelta.
  Rect parent = p ? p->rect() : Rect{};
  Rect r;
  Affine2 m;
  ComputeInParent(parent, r, m);
  return r;
}

Affine2 RectTransform::LocalToCanvas() const {
  if (IsCanvasRoot(*this)) return {};
  RectTransform* p = parentRect();
  if (!p) {
    Rect r;
    Affine2 m;
    ComputeInParent({}, r, m);
    return m;
  }
  Rect r;
  Affine2 m;
  ComputeInParent(p->rect(), r, m);
  return p->LocalToCanvas() * m;
}

Affine2 RectTransform::LocalToScreen() const {
  Canvas* c = canvas();
  Affine2 toScreen = c ? c->CanvasToScreen() : Affine2{};
  return toScreen * LocalToCanvas();
}

Rect RectTransform::GetScreenRect() const {
  Rect r = rect();
  Bounds2 b = Bounds2::Of(LocalToScreen(), r.min(), r.max());
  return {b.min.x, b.min.y, b.max.x - b.min.x, b.max.y - b.min.y};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  Affine2 m = LocalToScreen();
  // A scale of zero on either axis leaves no inverse; local is then left unwritten.
  if (std::fabs(m.Determinant()) < 1e-12f) return false;
  Vec3 l = m.Inverse().Apply({screen.x, screen.y, 0});
  local = {l.x, l.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 l;
  return ScreenPointToLocalPoint(screen, l) && rect().Contains(l);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  RectTransform* p = parentRect();
  Rect parent = p ? p->rect() : Rect{};
  // Solves size = span + sizeDelta for sizeDelta: in a parent 200 wide with anchors 0 and 1,
  // asking for 150 stores -50.
  if (axis == 0)
    sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {};
  sizeDelta = {};
}

GroupState GroupStateOf(const GameObject& go) {
  GroupState s;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (!g.activeInHierarchy()) continue;
    for (const auto& c : g.components()) {  // in place: asked by every button every frame
      auto* cg = c->isCanvasGroup() && !c->destroyRequested() ? static_cast<CanvasGroup*>(c.get()) : nullptr;
      if (!cg || !cg->enabled()) continue;
      s.alpha *= mathf::Clamp01(cg->alpha);
      s.interactable = s.interactable && cg->interactable;
      s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
      // The flagged group has already been counted; groups further up are cut off.
      if (cg->ignoreParentGroups) return s;
    }
  }
  return s;
}

}  // namespace engine
