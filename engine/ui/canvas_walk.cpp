/*
 * Flattens the object tree under a canvas into a list of graphics with their screen placement. The
 * walk visits a parent before its children and hands down transform, rectangle, group alpha,
 * raycast flag and clip, so an entry already includes what its ancestors set. Overlay canvases are
 * then sorted by layer and order, while the items inside keep the walk's order.
 */
#include "engine/ui/canvas_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

std::vector<Canvas*> FindRootCanvases() {
  std::vector<Canvas*> out;
  for (GameObject* go : detail::AllObjectsForSearch()) {
    if (!go->activeInHierarchy()) continue;
    auto* c = go->GetComponent<Canvas>();
    if (c && c->enabled() && c->isRootCanvas()) out.push_back(c);
  }
  return out;
}

namespace {

ClipRect ScreenClip(const Affine2& m, const Rect& r) {
  // The clip is an upright pixel box, so a turned mask clips to its bounding box. Rounding goes
  // outward: 10.2 to 20.1 becomes 10 to 21.
  Bounds2 b = Bounds2::Of(m, r.min(), r.max());
  int x0 = static_cast<int>(std::floor(b.min.x)), y0 = static_cast<int>(std::floor(b.min.y));
  int x1 = static_cast<int>(std::ceil(b.max.x)), y1 = static_cast<int>(std::ceil(b.max.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true};
}

Affine2 TransformLocal(const Transform& t) {
  Affine2 m = t.LocalMatrix();
  return m;
}

struct WalkState {
  Affine2 toScreen;
  Rect rect;
  float alpha = 1;
  bool blocks = true;
  ClipRect clip;
};

void Walk(GameObject& go, const WalkState& parent, bool isRoot, std::vector<UIItem>& out) {
  WalkState s = parent;
  // The root's matrix and rectangle come ready from LayoutCanvas; applying its own transform here
  // would count it twice.
  if (!isRoot) {
    if (auto* rt = go.GetComponent<RectTransform>()) {
      Rect r;
      Affine2 local;
      rt->ComputeInParent(parent.rect, r, local);
      s.toScreen = parent.toScreen * local;
      s.rect = r;
    } else {
      // The parent's rectangle stays in s, so rect transforms further down are laid out against
      // it.
      s.toScreen = parent.toScreen * TransformLocal(go.transform());
    }
  }
  for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Drops what came from above: a group of 0.5 under one of 0.5 gives 0.25, but 0.5 with this
    // set.
    if (g->ignoreParentGroups) {
      s.alpha = 1;
      s.blocks = true;
    }
    s.alpha *= mathf::Clamp01(g->alpha);
    s.blocks = s.blocks && g->blocksRaycasts;
  }
  if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->enabled())
    s.clip = ClipRect::Intersect(s.clip, ScreenClip(s.toScreen, s.rect));
  for (Graphic* g : go.GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    out.push_back({g, s.toScreen, s.rect, s.alpha, s.blocks, s.clip});
  }
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.activeSelf()) Walk(c, s, false, out);
  }
}

}  // namespace

void LayoutCanvas(Canvas& canvas, std::vector<UIItem>& out) {
  WalkState root;
  root.toScreen = canvas.CanvasToScreen();
  root.rect = canvas.rect();
  Walk(canvas.gameObject(), root, true, out);
}

std::vector<UICanvasLayout> LayoutOverlayCanvases() { return LayoutOverlayCanvases(FindRootCanvases()); }

std::vector<UICanvasLayout> LayoutOverlayCanvases(const std::vector<Canvas*>& roots) {
  std::vector<UICanvasLayout> out;
  int index = 0;
  for (Canvas* c : roots) {
    // Counted before the filter, so it is the 1-based place among all the roots given.
    ++index;
    if (c->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
    UICanvasLayout l;
    l.canvas = c;
    l.creationIndex = index;
    LayoutCanvas(*c, l.items);
    out.push_back(std::move(l));
  }
  // A stable sort leaves canvases with equal layer and order in creation order.
  std::stable_sort(out.begin(), out.end(), [](const UICanvasLayout& a, const UICanvasLayout& b) {
    if (a.canvas->sortingLayer != b.canvas->sortingLayer) return a.canvas->sortingLayer < b.canvas->sortingLayer;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  return out;
}

}  // namespace engine
