#pragma once
// What the renderer's world pass knows about a drawable component.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/transform.h"

namespace engine {

class SpriteMask;

struct Bounds2 {
  Vec2 min{}, max{};
  bool Overlaps(const Bounds2& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  static Bounds2 Of(const Affine2& m, Vec2 lo, Vec2 hi);  // box lo..hi mapped by m
};

struct WorldDrawContext {
  DrawList* list = nullptr;
  Affine2 worldToScreen;    // camera view, shake included
  float pixelsPerUnit = 1;  // screen pixels per world unit
  int screenWidth = 0, screenHeight = 0;
  Bounds2 view;  // world rectangle seen by the camera
  const std::vector<SpriteMask*>* masks = nullptr;
};

class Drawable {
 public:
  virtual ~Drawable() = default;
  // Drawn in order of layer, then order, then creation.
  int sortingLayer = 0;
  int sortingOrder = 0;
  virtual void DrawWorld(WorldDrawContext& ctx) = 0;
};

}  // namespace engine
