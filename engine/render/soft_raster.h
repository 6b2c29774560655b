#pragma once
// Untextured triangles blended straight into 32-bit ARGB pixels. The
// software renderer blends each translucent triangle through a scratch
// surface of its own, made and freed every time, and has a cost of its own
// for every triangle, which is far more than the pixels of the small
// triangles lines and strokes are made of. Corners are
// taken on whole pixels and pixel centres inside a triangle are filled (its
// top and left edges included, as the software renderer does), colours
// interpolated per pixel and blended over what is there.
#include <cstdint>

#include "engine/render/draw_list.h"

namespace engine {

struct PixelTarget {
  std::uint32_t* pixels = nullptr;  // ARGB8888
  int pitch = 0;                    // pixels per row
  int width = 0, height = 0;
  ClipRect clip;  // also limited to the pixels
};

void BlendTriangles(const PixelTarget& target, const Vertex* vertices, const int* indices, int indexCount);

}  // namespace engine
