#pragma once
// Triangles in screen pixels (x right, y down), grouped into batches that share
// a texture and a clip rectangle. Every drawable turns itself into these; a
// DrawDevice turns them into pixels.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/scene/transform.h"

namespace engine {

struct Vertex {
  Vec2 position;  // screen pixels
  Rgba8 color;    // multiplies the texture
  Vec2 uv;        // 0..1 over the batch texture
};

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool enabled = false;
  bool operator==(const ClipRect& o) const {
    return enabled == o.enabled && (!enabled || (x == o.x && y == o.y && width == o.width && height == o.height));
  }
  static ClipRect Intersect(const ClipRect& a, const ClipRect& b);
};

struct DrawBatch {
  // Keeps the texture (or one of its mip levels, through owner) alive.
  std::shared_ptr<const Image> owner;
  const Image* texture = nullptr;  // null: untextured
  ClipRect clip;
  int firstVertex = 0;  // the batch's vertices are contiguous
  int vertexCount = 0;
  int firstIndex = 0;  // indices are absolute vertex numbers
  int indexCount = 0;
};

class DrawList {
 public:
  void Clear();
  void SetClip(const ClipRect& clip) { clip_ = clip; }
  const ClipRect& clip() const { return clip_; }

  // Starts (or continues) a batch for the texture; returns the index of the
  // next vertex so that callers can add indices relative to it.
  int Begin(const std::shared_ptr<const Image>& owner, const Image* texture);
  int BeginUntextured() { return Begin(nullptr, nullptr); }
  void AddVertex(Vec2 p, Rgba8 c, Vec2 uv = {}) {
    // The renderer rejects coordinates outside 0..1, even by a rounding error.
    vertices_.push_back({p, c, {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)}});
    ++batches_.back().vertexCount;
  }
  void AddTriangle(int a, int b, int c);
  void AddQuadIndices(int base);  // vertices base..base+3 as 0-1-2, 0-2-3

  // A textured quad: corners in order top-left, top-right, bottom-right, bottom-left.
  void AddQuad(const std::shared_ptr<const Image>& owner, const Image* texture, const Vec2 p[4], const Vec2 uv[4],
               Rgba8 color);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

 private:
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawBatch> batches_;
  ClipRect clip_;
};

// Colour helpers.
Rgba8 Multiply(Color c, float alpha = 1.0f);
Color operator*(Color a, Color b);

}  // namespace engine
