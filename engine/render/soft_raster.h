#pragma once
// Untextured triangles blended straight into 32-bit ARGB pixels. The
// software renderer blends each translucent triangle through a scratch
// surface of its own, made and freed every time, and has a cost of its own
// for every triangle, which is far more than the pixels of the small
// triangles lines and strokes are made of. Corners are
// taken on whole pixels and pixel centres inside a triangle are filled (its
// top and left edges included, as the software renderer does), colours
// interpolated per pixel and blended over what is there.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

struct PixelTarget {
  std::uint32_t* pixels = nullptr;  // ARGB8888
  int pitch = 0;                    // pixels per row
  int width = 0, height = 0;
  ClipRect clip;  // also limited to the pixels
};

void BlendTriangles(const PixelTarget& target, const Vertex* vertices, const int* indices, int indexCount);

// Textured triangles blended into the pixels as the software renderer's
// own textured-triangle path draws them, to the same pixel: corners cut to
// whole pixels, pixel centres inside by the same fill rule, the nearest
// texel by the same integer weights, the texel multiplied by the corner
// colours (one colour, or interpolated) and blended over what is there with
// the same integer steps. Without the renderer's command queue and its cost
// per triangle, and with the texture coordinates stepped along a row rather
// than divided out at every pixel.
void BlitTriangles(const PixelTarget& target, const Image& texture, const Vertex* vertices, const int* indices,
                   int indexCount);

// The arrays handed to the renderer's geometry call, as it reads them.
struct GeometryArrays {
  const float* xy = nullptr;
  int xyStride = 0;
  const std::uint8_t* color = nullptr;  // r, g, b, a
  int colorStride = 0;
  const float* uv = nullptr;
  int uvStride = 0;
};

// Whether the renderer draws the two triangles prev and cur (three vertex
// indices each, cur right after prev) as one rectangle copy rather than as
// triangles: they share two corners and make an upright rectangle, of one
// colour, with texture coordinates across within 0..1.
bool DrawnAsRectangle(const GeometryArrays& arrays, const int prev[3], const int cur[3]);

// Small rectangle copies that come again at the same size: a crowd shares a
// few pictures at one size. What the scaling and the colour make of each
// texel depends on the picture, the part of it copied, the size it is
// copied at, the mirroring and the colour, not on where it lands, so it is
// worked out once into a block and blended from there. Kept by whoever
// draws, frame after frame.
class CopyBlocks {
 public:
  struct Key {
    std::uint64_t image = 0;
    std::uint32_t version = 0, tint = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
    int how = 0;  // blend kind and mirroring
    bool operator==(const Key&) const = default;
  };
  struct Block {
    std::vector<std::uint32_t> finals;  // dw x dh: alpha on top, then what the blend takes
    std::vector<std::uint32_t> spans;   // per row: first and one past the last pixel not clear
    std::uint64_t lastUsed = 0;
    bool built = false;
  };
  // Blocks are made for copies of at most this many pixels, the second time
  // they are asked for, within this many pixels in all.
  static constexpr int kMaxBlockPixels = 64 * 64;
  static constexpr std::size_t kBudgetPixels = 64 * 1024;
  static constexpr std::uint64_t kKeptFrames = 60;

  // The block for `key`, null the first time (and when over the budget);
  // `made` tells that it is new and must be filled.
  Block* Find(const Key& key, bool& made);
  // Forgets blocks not asked for over the last frames.
  void EndFrame();
  std::size_t pixels() const { return pixels_; }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, Block, KeyHash> blocks_;
  std::uint64_t frame_ = 0;
  std::size_t pixels_ = 0;
};

// Such a pair drawn as the renderer copies it, from the corners of `cur`
// (they span the rectangle): the rectangle's corners and size cut to whole
// pixels, the texels under it (mirrored when its texture coordinates run
// backwards) scaled to that size by the renderer's linear scaling (16.16
// steps, 7-bit weights, edge texels held), then blended with its colour as
// the renderer's blits do. `baked`: the renderer was given the
// picture with the colour baked in (and white corners), the colour being
// the corners' own in `tint`. False (nothing drawn) when the copy shows fewer
// than two texels across or down, or is empty: the renderer's to draw.
// `blocks`, when given, keeps small copies that come again (see CopyBlocks).
// A clip only cuts the copy, as the renderer cuts copies it scales whole
// first (mirrored ones, those reaching past the screen): for a target with
// a clip, see CopyClippedRectangle.
bool CopyRectangle(const PixelTarget& target, const Image& texture, const GeometryArrays& arrays, const int cur[3],
                   Rgba8 tint, bool baked, CopyBlocks* blocks = nullptr);

// CopyRectangle for a target with a clip: a scaled copy (not mirrored)
// crossing the clip is drawn as the renderer draws it, from the part of
// the picture it works out again for the clipped rectangle (see
// soft_raster.cpp); other copies as CopyRectangle draws them.
bool CopyClippedRectangle(const PixelTarget& target, const Image& texture, const GeometryArrays& arrays,
                          const int cur[3], Rgba8 tint, bool baked, CopyBlocks* blocks = nullptr);

}  // namespace engine
