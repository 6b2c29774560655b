#pragma once
// Lays out the canvases of the running scenes: every graphic with its place
// on the screen, its groups' alpha and its clip, in drawing order. Used by the
// renderer (to draw) and by the event system (to hit-test, in reverse).
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine {

struct UIItem {
  Graphic* graphic = nullptr;
  Affine2 localToScreen;
  Rect rect;
  float alpha = 1;
  bool blocksRaycasts = true;
  ClipRect clip;
};

struct UICanvasLayout {
  Canvas* canvas = nullptr;
  int creationIndex = 0;
  std::vector<UIItem> items;
};

// Active root canvases of the active and surviving scenes, in creation order.
std::vector<Canvas*> FindRootCanvases();
void LayoutCanvas(Canvas& canvas, std::vector<UIItem>& out);
// Overlay canvases sorted for drawing (low sorting order first).
std::vector<UICanvasLayout> LayoutOverlayCanvases();
// The same from the root canvases FindRootCanvases would give, in its order.
std::vector<UICanvasLayout> LayoutOverlayCanvases(const std::vector<Canvas*>& roots);

}  // namespace engine
