#pragma once
// Untextured triangles reshaped for the software rasterizer, which fills a
// triangle with a colour per corner pixel by pixel at several times the cost
// of a flat fill, and blends every triangle through a scratch surface of its
// bounding box. An opaque triangle, or fan of them, whose colours change
// along one screen axis only (the ground shaded by depth) is cut into flat
// bands across that axis, one per step of its colours, on whole pixels; two
// triangles making an upright rectangle (the sky) become upright rectangles
// (the renderer fills those as rectangles). Runs of opaque triangles are told apart from translucent ones:
// drawn without blending they give the same pixels, several times faster.
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

struct ShadingRun {
  int firstIndex = 0;
  int indexCount = 0;
  bool opaque = false;  // every corner of every triangle fully opaque
  // Upright rectangles on whole pixels, four corners and six indices each
  // (0-1-2, 0-2-3), of one colour each: they may be filled as rectangles.
  bool rects = false;
};

// Rewrites the triangles `indices[0..indexCount)` (three per triangle) over
// `vertices` into `outVertices` and `outIndices`, in the same order, as runs
// of opaque and of translucent triangles. Bands wholly beside a screen of
// the given size are left out.
void FlattenShading(const Vertex* vertices, const int* indices, int indexCount, float screenWidth, float screenHeight,
                    std::vector<Vertex>& outVertices, std::vector<int>& outIndices, std::vector<ShadingRun>& runs);

}  // namespace engine
