/*
 * Collects triangles for a frame into shared vertex and index arrays, cut into batches that have
 * one texture and one clip rectangle. Begin picks or opens the batch, vertices follow, and the
 * triangle calls then extend the last batch. Indices count from the start of the whole list, not
 * of the batch.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

ClipRect ClipRect::Intersect(const ClipRect& a, const ClipRect& b) {
  if (!a.enabled) return b;
  if (!b.enabled) return a;
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not overlap give zero size but stay enabled, so they hide everything
  // instead of lifting the clip. Spans 0 to 100 and 80 to 150 give x 80, width 20.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true};
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clip_ = {};
}

int DrawList::Begin(const std::shared_ptr<const Image>& owner, const Image* texture) {
  // Only the last batch is considered, because joining an earlier one would change the drawing
  // order.
  if (batches_.empty() || batches_.back().texture != texture || !(batches_.back().clip == clip_)) {
    DrawBatch b;
    b.owner = owner;
    b.texture = texture;
    b.clip = clip_;
    b.firstIndex = static_cast<int>(indices_.size());
    b.firstVertex = static_cast<int>(vertices_.size());
    batches_.push_back(std::move(b));
  }
  return static_cast<int>(vertices_.size());
}

void DrawList::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  // Needs an open batch, so Begin must come before the first triangle.
  batches_.back().indexCount += 3;
}

void DrawList::AddQuadIndices(int base) {
  // Corners must run around the outline: base 8 gives 8, 9, 10 and 8, 10, 11, which share the
  // diagonal.
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base, base + 2, base + 3);
}

void DrawList::AddQuad(const std::shared_ptr<const Image>& owner, const Image* texture, const Vec2 p[4],
                       const Vec2 uv[4], Rgba8 color) {
  int base = Begin(owner, texture);
  for (int i = 0; i < 4; ++i) AddVertex(p[i], color, uv[i]);
  AddQuadIndices(base);
}

Rgba8 Multiply(Color c, float alpha) { return Rgba8::From({c.r, c.g, c.b, c.a * alpha}); }

Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
